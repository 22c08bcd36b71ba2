#pragma once
// Inside the physics world: what it keeps per collider and per body, and the Bullet objects.
// Only engine/physics/*.cpp include this.
//
// Every Bullet access goes through Flush() first: it resolves colliders that joined, rebuilds
// bodies whose colliders changed and frees the shapes they let go of. Between two flushes a
// compound shape may still point at shapes kept in `retiredShapes`.
//
// Colliders are read again only when something they are built from changed. Resolving a
// collider arms the change notice (Transform::ArmChangeNotice) of its object's transform and
// of every parent; a notice that goes off puts the transform in `changed`, and the refresh
// before the next step puts each collider on or below it in `work`. Colliders that joined,
// lost their Bullet parts or went without OnDisable are in `work` too. Bodies are few: their
// components are read every step, their poses only after a notice from their object or a
// parent (Body::moved).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Ref.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Behaviour;
class Engine;
class Transform;
}  // namespace engine

namespace engine::physics_internal {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

/// Where a shape sits: its pose in some frame and the world scale of its object.
struct Placement {
  Pose pose;
  glm::vec3 scale{1.0f};
  bool operator==(const Placement&) const = default;
};

/// What the Bullet shape of a collider was built from.
struct ShapeKey {
  ColliderShape shape;
  glm::vec3 scale{1.0f};
  bool operator==(const ShapeKey& o) const;
};

struct Body;

/// The tag in a Bullet object's user index: what its user pointer is.
enum ObjectTag : int { kTagNone = 0, kTagCollider = 1, kTagBody = 2 };

struct ColliderEntry {
  ShapeCollider* collider = nullptr;
  Ref<ShapeCollider> ref;    // catches a collider that went without OnDisable
  std::uint64_t serial = 0;  // join order
  bool resolved = false;     // owner looked up and Bullet parts built
  bool queued = false;       // in the work list (or the pass that works through it)
  Body* body = nullptr;      // its Rigidbody's body, or nullptr when static
  bool trigger = false;
  bool ignored = false;  // no usable shape (a mesh under a body, bad mesh data)
  int layer = 0;
  ShapeKey key;
  Placement placement;  // body child: relative to the body object; else world
  std::shared_ptr<const TriangleMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionShape> shape;
  /// Standalone Bullet object: static colliders and every trigger. Solid colliders of a body
  /// are children of its compound instead.
  std::unique_ptr<btCollisionObject> object;
  int child = -1;  // index in the body's compound

  bool standalone() const { return object != nullptr; }
};

struct Body {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the Rigidbody's, for as long as it lives
  Ref<Rigidbody> ref;
  std::uint64_t serial = 0;
  RigidbodySettings settings;
  std::vector<ColliderEntry*> solids;    // compound children, in join order
  std::vector<ColliderEntry*> triggers;  // standalone objects that move with it
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> bt;
  bool dirty = true;  // rebuild before the next Bullet access
  bool inWorld = false;
  bool kinematic = false;  // as built
  float mass = 1.0f;       // as built
  bool gravity = true;     // as built
  int layer = 0;
  glm::vec3 com{0.0f};  // centre of mass in the object's unscaled frame
  // What the last write-back left, to tell game-code changes from the world's own.
  Pose written;
  /// The object or one of its parents may have been moved or re-parented since its pose and
  /// depth were last read: the change notices of the object's transform and of every parent
  /// are armed whenever this is cleared, and one going off sets it again (TakeChanges).
  bool moved = true;
  int depth = 0;  // parents above the object, as last read
  glm::vec3 writtenVelocity{0.0f};
  glm::vec3 writtenAngular{0.0f};
  // The Bullet frame and centre of mass that last write-back read (once there was one).
  bool wroteBack = false;
  btTransform writtenFrame = btTransform::getIdentity();
  glm::vec3 writtenCom{0.0f};
  // Forces queued for the next step (any at all since the last step: `forcesQueued`).
  bool forcesQueued = false;
  glm::vec3 force{0.0f}, torque{0.0f}, torqueAcceleration{0.0f};
  glm::vec3 impulse{0.0f}, torqueImpulse{0.0f}, angularVelocityChange{0.0f};
  // The state before the last step, for contact reports.
  glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCenter{0.0f};
  bool preActive = true;   // Bullet had it awake: the step's narrowphase looked at its pairs
  bool preAsleep = false;  // Bullet had it asleep (ISLAND_SLEEPING)
  /// SyncBody found nothing changed since the last write-back: no notice, the velocities
  /// bit for bit as written.
  bool untouched = false;
  /// The last write-back left a body without a parent exactly as it wrote or kept it.
  bool settled = false;

  bool simulated() const { return inWorld && bt; }
  bool dynamic() const { return simulated() && !kinematic; }
  /// The pose of the rigid body's frame (centre of mass) for an object pose.
  btTransform FrameOf(const Pose& object) const;
  /// The object's pose for the rigid body's current frame.
  Pose ObjectPose() const;
};

/// Colliders that touch: a pair and what the last step saw of it.
struct PairKey {
  std::uint64_t a = 0, b = 0;  // serials, a < b
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

struct PairState {
  Ref<ShapeCollider> a, b;
  bool heardA = false, heardB = false;  // the side's enter was delivered
};

/// A pair that touches, in the list of touching pairs kept sorted by key.
struct Pair {
  PairKey key;
  PairState state;
};

/// A solid pair whose touch broke at `since` (the world's clock), in a list sorted by key.
struct BrokenTouch {
  PairKey key;
  PairState state;
  double since = 0;
};

/// The closest contact point of a pair in one step (several points of a pair fold into one).
struct Touch {
  PairKey key;
  ColliderEntry* a = nullptr;
  ColliderEntry* b = nullptr;
  float distance = 0;
  btVector3 point;
  bool tied = false;  // another point of the pair is exactly as close
};

/// One contact callback, queued after the step.
struct ContactEvent {
  enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
  Kind kind = Kind::TriggerEnter;
  PairKey key;
  Ref<ShapeCollider> a, b;
  Ref<GameObject> bodyObjectA, bodyObjectB;  // the Rigidbody objects when the collider is a child
  bool heardA = true, heardB = true;         // exits: which sides heard the enter
  glm::vec3 point{0.0f};
  glm::vec3 velocityA{0.0f}, velocityB{0.0f};  // at the point, before the step
};

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const std::uint32_t* layerMatrix) : layers_(layerMatrix) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const std::uint32_t* layers_;
};

struct WorldState {
  explicit WorldState(Engine& e);
  ~WorldState();

  Engine& engine;
  std::uint32_t layerMatrix[32]{};  // bit b of row a: layers a and b collide
  PairFilter filter{layerMatrix};   // outlives the Bullet world that calls it
  btEmptyShape emptyShape;          // the shape of a body without solid colliders
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  std::uint64_t nextSerial = 1;
  std::vector<std::unique_ptr<ColliderEntry>> entries;  // join order
  std::unordered_map<const ShapeCollider*, ColliderEntry*> entryOf;
  std::vector<std::unique_ptr<Body>> bodies;  // creation order
  std::unordered_map<const Rigidbody*, Body*> bodyOf;
  /// Changes whenever what EntryFor answers may change: a collider builds, loses its Bullet
  /// parts or leaves, or a record goes.
  std::uint64_t structure = 0;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> retiredMeshes;
  std::vector<std::shared_ptr<const TriangleMesh>> retiredMeshData;
  bool pending = false;      // something for Flush to do
  bool refilterAll = false;  // the layer matrix changed
  std::size_t left = 0;      // entries that left, erased at the end of the next flush
  /// Entries to resolve again (see the top of this file), in any order.
  std::vector<ColliderEntry*> work;
  std::vector<ColliderEntry*> pass;  // the part of `work` being worked through, by join order
  /// Transforms whose change notice went off since the last refresh.
  std::vector<Ref<Transform>> changed;
  std::vector<Transform*> walk;  // TakeChanges' stack
  bool writingBack = false;      // the world itself moves the bodies' transforms
  /// WriteBack's list, kept for its memory: parents before children, bodies of one depth in
  /// creation order.
  struct DepthOrder {
    int depth = 0;
    std::size_t index = 0;  // in `bodies`
    Body* body = nullptr;   // nullptr once the write-back found nothing to write
  };
  std::vector<DepthOrder> writeOrder;

  /// Pairs that touched at the last step, sorted by key.
  std::vector<Pair> pairs;
  /// Solid pairs whose touch broke, kept for a moment: touching again within kRetouchGrace
  /// carries on the same touch, without a second enter. Sorted by key; no key is in both lists.
  std::vector<BrokenTouch> broken;
  double clock = 0;  // seconds stepped so far
  // Lists the contact pass fills afresh each step, kept to keep their memory.
  std::vector<Touch> found;      // in manifold order
  std::vector<Touch> lastFound;  // `found` of the step before
  /// What the last contact pass saw of each manifold (by index): the colliders its last point
  /// named, and the touches it gave.
  struct ManifoldLookup {
    const btPersistentManifold* manifold = nullptr;
    std::uint32_t first = 0, count = 0;  // in `found`
    const btCollisionObject* body0 = nullptr;
    const btCollisionObject* body1 = nullptr;
    int index0 = 0, index1 = 0;
    ColliderEntry* a = nullptr;  // nullptr: the point names no pair
    ColliderEntry* b = nullptr;
    PairKey key;
  };
  std::vector<ManifoldLookup> lookups;
  std::uint64_t lookupsStructure = 0;                    // `structure` when `lookups` was filled
  std::vector<std::pair<PairKey, std::uint32_t>> byKey;  // found, sorted
  std::vector<Touch> touches;                            // one per pair, sorted
  std::vector<Pair> nextPairs;
  std::vector<BrokenTouch> newlyBroken;
  std::vector<ContactEvent> enters;
  std::vector<ContactEvent> events;  // the step's events, exits first
  /// Every contact point of a step whose new pair had points tied for closest.
  struct TiedPoint {
    PairKey key;
    float distance;
    btVector3 point;
  };
  std::vector<TiedPoint> tiedPoints;
  std::vector<Behaviour*> gather;  // the behaviours of an object a contact callback goes to

  // ---- bodies and colliders (WorldBodies.cpp) ----
  void Flush();
  /// Step 1 of the fixed step: reads the scene into Bullet.
  void Refresh();
  void ApplyForces();
  void RecordPreStep();
  void WriteBack();
  Body* BodyFor(Rigidbody& rb);
  void Join(ShapeCollider& c);
  /// Removes the entry's Bullet parts; the entry itself goes at the next flush.
  void Leave(ColliderEntry& e);
  /// Puts the entry in `work`.
  void Queue(ColliderEntry& e);
  /// A transform's change notice went off.
  void TransformChanged(Transform& t);
  ColliderEntry* EntryFor(const btCollisionObject* o, int childIndex) const;
  bool LayersCollide(int a, int b) const;

  // ---- contacts (WorldContacts.cpp) ----
  /// The contact events of the step (the list is valid until the next step).
  const std::vector<ContactEvent>& CollectContacts(float dt);
  /// The touching pair of `key`, or nullptr.
  Pair* FindPair(const PairKey& key);
  void Dispatch(const std::vector<ContactEvent>& events);
  /// Exit calls to the partners of a collider that leaves.
  void RaiseLeaveExits(ShapeCollider& leaving, std::uint64_t serial);

 private:
  void Resolve(ColliderEntry& e);
  /// The colliders on and below each changed transform join `work`.
  void TakeChanges();
  /// Works through `work` in join order (only entries without Bullet parts when
  /// `unresolvedOnly`): those that went are dropped, the others resolved.
  void Work(bool unresolvedOnly);
  void Detach(ColliderEntry& e);
  void Build(ColliderEntry& e, Body* owner);
  void Rebuild(Body& b);
  void DestroyBody(Body& b);
  void SyncBody(Body& b);
  void SyncTriggers(Body& b);
  void Retire(ColliderEntry& e);
  void AddObject(ColliderEntry& e);
  void RemoveObject(ColliderEntry& e);
  void Refilter(ColliderEntry& e);
  void GatherTouches();
  void ChooseTiedPoints();
  ContactEvent EnterEvent(const Touch& t, const PairState& st) const;
  ContactEvent ExitEvent(const PairKey& key, const PairState& st) const;
};

inline ColliderEntry* WorldState::EntryFor(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kTagCollider) {
    auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
    return e->collider ? e : nullptr;
  }
  if (o->getUserIndex() == kTagBody) {
    auto* b = static_cast<Body*>(o->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    ColliderEntry* e = b->solids[static_cast<std::size_t>(childIndex)];
    return e->collider ? e : nullptr;
  }
  return nullptr;
}

// ---- shapes (WorldShapes.cpp) ----

/// The shape's placement relative to `frame` (the body's object), or in the world without one.
Placement PlaceShape(const Transform& t, const glm::vec3& center, const Transform* frame);
/// The nearest Rigidbody on the object or its parents (by reflected type: no dynamic_cast).
Rigidbody* FindRigidbody(const Transform& t);
/// Same description, centre included.
bool SameShape(const ColliderShape& a, const ColliderShape& b);
/// Builds the Bullet shape for the entry's key; false (and the reason in `why`) when it has none.
bool BuildShape(ColliderEntry& e, std::string& why);
/// Volume of the shape, m³, for the centre of mass.
float ShapeVolume(const ColliderEntry& e);

}  // namespace engine::physics_internal
