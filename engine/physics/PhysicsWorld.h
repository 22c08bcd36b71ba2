#pragma once
// PhysicsWorld: the engine's rigid-body world, a Bullet discrete dynamics world underneath.
//
//   engine::PhysicsWorld::Install(engine);   // once per engine, before or after the first scene
//
// Install creates the world, makes it the engine's PhysicsSystem and hands it to the engine,
// which owns it and destroys it with itself. Every fixed step (Engine.h, stage 1) the world:
//   1. reads the scene: colliders that joined or left, changed shapes, owners, layers, trigger
//      flags, Rigidbody fields (mass, isKinematic, useGravity, velocities set by game code),
//      and the transforms of static colliders, kinematic bodies and moved dynamic bodies
//      (a collider only when something it is built from changed: its setters, its object's
//      layer and the transforms tell the world, see Transform::ArmChangeNotice);
//   2. steps Bullet by exactly the fixed dt, in one substep;
//   3. writes the dynamic bodies' poses back to their Transforms (world pose, parent-aware)
//      and their velocities into their Rigidbody components;
//   4. raises contact callbacks, walking a snapshot, in a fixed order: first every trigger
//      exit, then every trigger enter and collision enter, each list sorted by the two
//      colliders' join order (lower first); within an event the collider that joined first
//      hears first. A callback goes to every behaviour (disabled ones included) on the
//      collider's object and then, when the collider sits below its Rigidbody, on the
//      Rigidbody's object; objects that are inactive or marked destroyed get none.
//
// Contacts: two solid colliders touch from the step where they come within 5 mm until
// Bullet drops their last contact point (about 2 cm apart); a touch broken for less than
// 0.2 s that comes back is the same touch (a scrape along a wall, a bounce on it).
// OnCollisionEnter fires once per touch; its Collision carries the other collider and its
// object, a contact point, and the other side's velocity minus this side's at that point just
// before the step (m/s; static colliders count as still). A trigger overlaps a collider on the same terms and raises
// OnTriggerEnter on both sides, then OnTriggerExit on both sides when the overlap ends.
// Pairs that report: two solid colliders of which one is a dynamic body; a trigger and any
// collider when at least one of them belongs to a Rigidbody (kinematic included). Colliders
// of one body never pair.
//
// Leaving: a collider that leaves the world (disabled, its object deactivated or destroyed)
// while it overlaps triggers raises OnTriggerExit on each partner at once, from inside its
// OnDisable, with itself as the other collider; the leaving side hears nothing. A contact
// whose enter a side never heard raises no exit on that side.
//
// Destroying an object marks it only: its colliders leave at the end of the frame, and that is
// when the partners' exits come. A rigid body without any collider is simulated once a force
// or a setting reached it through this world (nothing else tells the world it exists).
//
// All of it runs on the main thread. Contact callbacks may use everything here (queries,
// forces, enabling and disabling colliders) except Step and SyncTransforms.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class ShapeCollider;
namespace physics_internal {
struct WorldState;
}

class PhysicsWorld final : public PhysicsSystem {
 public:
  /// Creates the world of `engine` (owned by it) or returns the one already installed.
  /// Colliders already enabled in loaded scenes join at once.
  static PhysicsWorld& Install(Engine& engine);
  /// The world installed in `engine`, or nullptr.
  static PhysicsWorld* Of(const Engine& engine);

  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step of `dt` s (the engine calls it; not from a contact callback).
  void Step(float dt) override;
  /// Brings Bullet up to date with the scene (step 1 above) without stepping, so that queries
  /// see transforms moved since the last step. Not from inside Step.
  void SyncTransforms();

  /// m/s²; (0, -9.81, 0) by default.
  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);
  /// Layers 0..31. Pairs of ignored layers neither collide nor raise callbacks.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // ---- queries (state of the last step or SyncTransforms; callable from contact callbacks) ----

  /// The nearest collider hit by the ray from `origin` along `direction` (need not be unit)
  /// within `maxDistance` m, among colliders whose layer is in `layerMask`. A ray starting
  /// inside a shape does not hit that shape.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = kInfiniteDistance, std::uint32_t layerMask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider hit (one hit each, the nearest), sorted by distance.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kInfiniteDistance, std::uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders overlapping a sphere (centre and radius in world m), in join order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders overlapping a box (centre, half extents in m, world rotation), in join order.
  std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);

  // ---- rigid bodies (RigidbodyControl.h has the same as free functions) ----

  /// Queues a force for the next fixed step (see ForceMode). Ignored for kinematic bodies.
  void AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: the force plus the torque it makes about the centre of mass.
  void AddForceAtPosition(Rigidbody& body, const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  RigidbodySettings settings(Rigidbody& body);
  /// Applies at once (a new centre of mass rebuilds the body at the next step or query).
  void set_settings(Rigidbody& body, const RigidbodySettings& s);
  /// World position of the body's centre of mass.
  glm::vec3 WorldCenterOfMass(Rigidbody& body);
  /// Velocity in m/s of the body's material at a world point (linear plus angular part).
  glm::vec3 GetPointVelocity(Rigidbody& body, const glm::vec3& worldPoint);

  // ---- Bullet underneath, for packages that drive Bullet objects (a raycast vehicle) ----

  /// The Bullet world. Main thread; not from inside Step.
  btDiscreteDynamicsWorld& bulletWorld();
  /// The Bullet body of `body`, built or rebuilt first when it is due; nullptr while the
  /// body is not in the world (inactive object). The body may be rebuilt (colliders, mass or
  /// kinematic flag changed): fetch it again at every step rather than keeping it.
  /// Main thread; not from inside Step.
  btRigidBody* bulletBody(Rigidbody& body);

  // ---- called by the colliders and the scene ----
  void Register(ShapeCollider& collider);
  void Unregister(ShapeCollider& collider);
  /// A collider destroyed without leaving first: it leaves at the next step.
  void Forget(ShapeCollider& collider);
  void TransformChanged(Transform& t) override;

 private:
  explicit PhysicsWorld(Engine& engine);
  std::unique_ptr<physics_internal::WorldState> state_;
};

}  // namespace engine
