#pragma once
// A component found once. A behaviour that reads a component of its own object or of another
// every frame holds it here instead of searching the object's components each time:
//
//   engine::ComponentOf<vehicle::VehicleController> drive_;
//   if (auto* vc = drive_.On(truck)) ...
//
// The first call for an object looks the component up (GetComponent, or with `kInChildren`
// GetComponentInChildren over the inactive children too) and holds what it found through a
// Ref; later calls for the same object answer from the Ref. It looks again when asked about
// another object, while it holds nothing (none was found yet), and once what it held is
// destroyed. Components are appended to their object, so the one found stays the first of
// its type until it is destroyed.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T, bool kInChildren = false>
class ComponentOf {
 public:
  /// The component of `object`, or nullptr when it has none (or `object` is null).
  T* On(const GameObject* object) {
    if (!object) return nullptr;
    if (object_.Get() != object) {
      object_.Reset(object);
      held_.Reset();
    }
    if (!held_) held_.Reset(Search(*object));
    return held_.Get();
  }
  T* On(const GameObject& object) { return On(&object); }

  /// Forgets what it holds: the next call looks again.
  void Reset() {
    object_.Reset();
    held_.Reset();
  }

 private:
  static T* Search(const GameObject& o) {
    if constexpr (kInChildren) {
      return o.GetComponentInChildren<T>(true);
    } else {
      return o.GetComponent<T>();
    }
  }

  Ref<const GameObject> object_;
  Ref<T> held_;
};

}  // namespace engine
