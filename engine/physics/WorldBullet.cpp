// The Bullet objects underneath the physics world, for packages that add their own.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return state_->world; }

btRigidBody* PhysicsWorld::bulletBody(Rigidbody& body) {
  auto& s = *state_;
  physics_internal::Body* b = s.BodyFor(body);
  s.Refresh();
  return b->simulated() ? b->bt.get() : nullptr;
}

}  // namespace engine
