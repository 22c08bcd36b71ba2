// The Bullet objects underneath the physics world, for packages that add their own.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return state_->world; }

btRigidBody* PhysicsWorld::bulletBody(Rigidbody& body) {
  auto& s = *state_;
  physics_internal::Body* b = s.BodyFor(body);
  // Only what is pending: the step's own refresh reads the rest of the scene.
  if (s.pending || b->dirty || !b->simulated()) s.Refresh();
  return b->simulated() ? b->bt.get() : nullptr;
}

}  // namespace engine
