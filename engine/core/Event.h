#pragma once
// A list of listeners bound in a scene (a button's click, a slider's change). Invoking walks
// a snapshot, so a listener may add or remove listeners.

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& fn : snapshot) fn(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
