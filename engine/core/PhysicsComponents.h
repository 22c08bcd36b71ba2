#pragma once
// What contact callbacks carry: the other collider, and for collisions the contact data.
// The physics world (engine/physics) derives its shaped colliders from Collider.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class Collider : public Behaviour {
  TT_TYPE(Collider)
 public:
  Collider() { SkipFrameCallbacks(); }
  /// A trigger reports enter and exit instead of colliding.
  bool isTrigger = false;
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 point{0.0f};
};

}  // namespace engine

namespace engine {

/// A body the physics world moves. Kinematic bodies are frozen: only their transform moves them.
class Rigidbody : public Behaviour {
  TT_TYPE(Rigidbody)
 public:
  Rigidbody() {
    SkipFrameCallbacks();
    ++changes_;
  }
  ~Rigidbody() override { ++changes_; }
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};

  /// Counts the Rigidbodies made and destroyed anywhere. While it stands still, every object
  /// carries the Rigidbodies it carried: the physics world need not search an unmoved
  /// collider's parents for one again.
  static std::uint64_t changes() { return changes_; }

 private:
  static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
