/*
 * Note appends to the log before it throws, so a callback that fails is still recorded.
 */
#include "tests/support/engine_fixture.h"

#include <stdexcept>

namespace enginetest {

TT_REGISTER(Recorder, engine::Behaviour, t) {}

void Recorder::Note(const char* callback) {
  if (log_) log_->push_back(gameObject().name + "." + callback);
  if (throwIn_ == callback) throw std::runtime_error("boom");
}

}  // namespace enginetest
