/*
 * Carries the public calls of the physics world over to the shared WorldState, which holds the
 * Bullet world, the collider entries and the body records. Calls from game code mostly queue work:
 * forces add up in a body's record, and colliders, settings and layer changes only mark what is
 * due. Step then refreshes that state, applies the forces, steps Bullet, writes the poses back and
 * dispatches contacts, in that order. The free functions at the end find the world through the
 * body's engine and forward to it, with a fallback where there is none.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/RigidbodyControl.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

using physics_internal::Body;
using physics_internal::ToBt;
using physics_internal::ToGlm;

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
  if (PhysicsWorld* installed = Of(engine)) return *installed;
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<PhysicsWorld> world(new PhysicsWorld(engine));
  engine.SetPhysics(world.get());
  // The engine keeps its hooks for its whole life: this one only holds the world.
  engine.AddHook(FrameStage::EndOfFrame, [world] {});
  for (Scene* s : engine.scenes().loadedScenes()) {
    s->ForEachObject([&](GameObject& o) {
      if (o.IsDestroyed() || !o.activeInHierarchy()) return;
      for (ShapeCollider* c : o.GetComponents<ShapeCollider>()) {
        if (c->enabled()) world->Register(*c);
      }
    });
  }
  return *world;
}

// The cast gives nullptr both when the engine has no physics system and when it has one of another
// type.
PhysicsWorld* PhysicsWorld::Of(const Engine& engine) { return dynamic_cast<PhysicsWorld*>(engine.physics()); }

PhysicsWorld::PhysicsWorld(Engine& engine) : state_(std::make_unique<physics_internal::WorldState>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
  if (state_->engine.physics() == this) state_->engine.SetPhysics(nullptr);
  for (auto& e : state_->entries) {
    // An entry that left has a null collider, and a collider destroyed without leaving has an
    // empty ref; neither may be written to.
    if (e->collider && e->ref) e->collider->world_ = nullptr;
  }
}

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  auto& s = *state_;
  // Refresh comes before the forces because a rebuild clears the forces Bullet holds. The pre-step
  // velocities are recorded after them, so they include this step's impulses. Write-back precedes
  // Dispatch, so callbacks read the new poses.
  s.Refresh();
  s.ApplyForces();
  s.RecordPreStep();
  s.world.stepSimulation(dt, 0, dt);  // no substeps: exactly one step of dt
  s.WriteBack();
  s.Dispatch(s.CollectContacts(dt));
}

void PhysicsWorld::SyncTransforms() { state_->Refresh(); }

glm::vec3 PhysicsWorld::gravity() const { return state_->gravity; }

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  auto& s = *state_;
  s.gravity = g;
  s.world.setGravity(ToBt(g));
  // Bodies are built with world gravity disabled, so each one needs its own value. Those skipped
  // here pick up the stored gravity when they are rebuilt or their useGravity is switched on.
  for (auto& b : s.bodies) {
    if (!b->simulated() || b->kinematic || !b->gravity) continue;
    b->bt->setGravity(ToBt(g));
    // A sleeping body would not react to the new gravity.
    b->bt->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    state_->engine.logger().Error("IgnoreLayerCollision: layers are 0 to 31");
    return;
  }
  auto& m = state_->layerMatrix;
  const auto a = static_cast<unsigned>(layerA), b = static_cast<unsigned>(layerB);
  const bool was = (m[a] >> b) & 1u;
  // A set bit means the layers collide, so `was == !ignore` means nothing changes. Ignoring 3 and
  // 5 while they collide flips bit 5 of row 3 and bit 3 of row 5, which keeps the matrix
  // symmetric.
  if (was == !ignore) return;
  m[a] ^= 1u << b;
  // For a layer against itself both flips would hit the same bit and cancel out.
  if (a != b) m[b] ^= 1u << a;
  // Bullet filters a pair when it appears, so existing pairs keep the old answer until the next
  // flush adds the objects anew.
  state_->refilterAll = true;
  state_->pending = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  // Unlike the setter, this clamps layers out of range: 40 is answered as 31.
  return !state_->LayersCollide(layerA, layerB);
}

void PhysicsWorld::Register(ShapeCollider& collider) {
  // Join ignores a collider that already has an entry; a new one is only queued, and gets its
  // shape at the next refresh.
  state_->Join(collider);
  collider.world_ = this;
}

void PhysicsWorld::Unregister(ShapeCollider& collider) {
  auto& s = *state_;
  collider.world_ = nullptr;
  auto it = s.entryOf.find(&collider);
  if (it == s.entryOf.end()) return;
  // Leave erases the map element behind `it`, so the serial is copied first for the exits.
  const std::uint64_t serial = it->second->serial;
  s.Leave(*it->second);
  s.RaiseLeaveExits(collider, serial);
}

void PhysicsWorld::Forget(ShapeCollider& collider) {
  auto it = state_->entryOf.find(&collider);
  // Only the address is used as a key here; the next refresh finds the entry's ref empty and lets
  // it leave.
  if (it != state_->entryOf.end()) state_->Queue(*it->second);
}

void PhysicsWorld::TransformChanged(Transform& t) { state_->TransformChanged(t); }

// ---------------------------------------------------------------- rigid bodies

void PhysicsWorld::AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode) {
  // BodyFor creates a record when there is none, which is how a body without colliders enters the
  // world.
  Body& b = *state_->BodyFor(body);
  b.forcesQueued = true;
  switch (mode) {
    case ForceMode::Force:
      b.force += force;
      break;
    case ForceMode::Acceleration:
      // Turned into newtons with the mass at the time of the call: 3 m/s² on 2 kg adds 6 N.
      b.force += force * body.mass;
      break;
    case ForceMode::Impulse:
      b.impulse += force;
      break;
    case ForceMode::VelocityChange:
      b.impulse += force * body.mass;
      break;
  }
}

void PhysicsWorld::AddTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode) {
  Body& b = *state_->BodyFor(body);
  b.forcesQueued = true;
  switch (mode) {
    case ForceMode::Force:
      b.torque += torque;
      break;
    case ForceMode::Acceleration:
      // Kept apart from `torque` because it must be multiplied by the inertia, which ApplyForces
      // reads after any rebuild.
      b.torqueAcceleration += torque;
      break;
    case ForceMode::Impulse:
      b.torqueImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      b.angularVelocityChange += torque;
      break;
  }
}

void PhysicsWorld::AddForceAtPosition(Rigidbody& body, const glm::vec3& force, const glm::vec3& worldPoint,
                                      ForceMode mode) {
  // The arm is fixed now, from the current centre of mass. With a mass of 2, an acceleration of
  // (0, 3, 0) at arm (1, 0, 0) queues force (0, 6, 0) and torque (0, 0, 6).
  const glm::vec3 arm = worldPoint - WorldCenterOfMass(body);
  Body& b = *state_->BodyFor(body);
  b.forcesQueued = true;
  const float scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? body.mass : 1.0f;
  const glm::vec3 f = force * scale;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    b.force += f;
    b.torque += glm::cross(arm, f);
  } else {
    b.impulse += f;
    b.torqueImpulse += glm::cross(arm, f);
  }
}

RigidbodySettings PhysicsWorld::settings(Rigidbody& body) {
  auto it = state_->bodyOf.find(&body);
  // The ref check rejects a record left by a destroyed body whose address was reused. Reading
  // settings creates no record.
  if (it == state_->bodyOf.end() || it->second->ref.Get() != &body) return {};
  return it->second->settings;
}

void PhysicsWorld::set_settings(Rigidbody& body, const RigidbodySettings& s) {
  auto& w = *state_;
  Body& b = *w.BodyFor(body);
  b.settings = s;
  b.dirty = true;  // one path for drag and centre of mass: the body is rebuilt before its next use
  w.pending = true;
}

glm::vec3 PhysicsWorld::WorldCenterOfMass(Rigidbody& body) {
  auto it = state_->bodyOf.find(&body);
  if (it != state_->bodyOf.end() && it->second->ref.Get() == &body && it->second->simulated()) {
    // The Bullet frame has its origin at the centre of mass, not at the object's origin.
    return ToGlm(it->second->bt->getWorldTransform().getOrigin());
  }
  const Transform& t = body.transform();
  const glm::vec3 com = it != state_->bodyOf.end() ? it->second->com : glm::vec3(0.0f);
  return t.position() + t.rotation() * com;
}

glm::vec3 PhysicsWorld::GetPointVelocity(Rigidbody& body, const glm::vec3& worldPoint) {
  auto it = state_->bodyOf.find(&body);
  if (it != state_->bodyOf.end() && it->second->ref.Get() == &body && it->second->simulated()) {
    const btRigidBody& r = *it->second->bt;
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes.
    // Velocity (1, 0, 0) and spin (0, 2, 0) at offset (0, 0, 1) give (3, 0, 0).
    return ToGlm(r.getVelocityInLocalPoint(ToBt(worldPoint) - r.getWorldTransform().getOrigin()));
  }
  return body.velocity + glm::cross(body.angularVelocity, worldPoint - WorldCenterOfMass(body));
}

// ---------------------------------------------------------------- free functions

namespace {
PhysicsWorld* WorldOf(const Rigidbody& body) {
  const Engine* e = body.gameObject().engine();
  return e ? PhysicsWorld::Of(*e) : nullptr;
}
}  // namespace

void AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode) {
  if (PhysicsWorld* w = WorldOf(body)) w->AddForce(body, force, mode);
}
void AddTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode) {
  if (PhysicsWorld* w = WorldOf(body)) w->AddTorque(body, torque, mode);
}
void AddForceAtPosition(Rigidbody& body, const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (PhysicsWorld* w = WorldOf(body)) w->AddForceAtPosition(body, force, worldPoint, mode);
}
RigidbodySettings GetSettings(Rigidbody& body) {
  PhysicsWorld* w = WorldOf(body);
  return w ? w->settings(body) : RigidbodySettings{};
}
void SetSettings(Rigidbody& body, const RigidbodySettings& settings) {
  if (PhysicsWorld* w = WorldOf(body)) w->set_settings(body, settings);
}
glm::vec3 WorldCenterOfMass(Rigidbody& body) {
  PhysicsWorld* w = WorldOf(body);
  return w ? w->WorldCenterOfMass(body) : body.transform().position();
}
glm::vec3 GetPointVelocity(Rigidbody& body, const glm::vec3& worldPoint) {
  if (PhysicsWorld* w = WorldOf(body)) return w->GetPointVelocity(body, worldPoint);
  // Without a world no centre of mass is known, so the object's origin serves as the pivot.
  return body.velocity + glm::cross(body.angularVelocity, worldPoint - body.transform().position());
}

}  // namespace engine
