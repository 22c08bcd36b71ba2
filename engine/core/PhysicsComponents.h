#pragma once
// What contact callbacks carry: the other collider, and for collisions the contact data.
// The physics world (engine/physics) derives its shaped colliders from Collider.

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {

class Collider : public Behaviour {
  TT_TYPE(Collider)
 public:
  Collider() { SkipFrameCallbacks(); }
  /// A trigger reports enter and exit instead of colliding.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool trigger) {
    isTrigger_ = trigger;
    transform().NoticeChange();
  }

 private:
  bool isTrigger_ = false;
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
  Rigidbody() { SkipFrameCallbacks(); }
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};
};

}  // namespace engine
