/*
 * Collects reset callbacks in one list and runs them in registration order.
 */
#include "engine/core/Statics.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Resets() {
  // Built on first call, so static initialisers in other files can register at any point during
  // start-up.
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool RegisterStaticReset(std::function<void()> fn) {
  Resets().push_back(std::move(fn));
  return true;
}

void ResetStatics() {
  for (auto& fn : Resets()) fn();
}

}  // namespace engine
