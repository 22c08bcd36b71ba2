#pragma once
// A list of listeners bound in a scene (a button's click, a slider's change). Invoking walks
// a snapshot, so a listener may add or remove listeners; the snapshot shares the listeners
// and sits on the stack unless there are many, so that an invoke allocates nothing.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SmallList.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener fn) { listeners_.push_back(std::make_shared<const Listener>(std::move(fn))); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    SmallList<std::shared_ptr<const Listener>, 8> snapshot;
    for (const auto& fn : listeners_) snapshot.push_back(fn);
    for (const auto& fn : snapshot) (*fn)(args...);
  }

 private:
  std::vector<std::shared_ptr<const Listener>> listeners_;
};

}  // namespace engine
