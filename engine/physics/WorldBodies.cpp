// The scene side of the physics world: colliders joining and leaving, bodies built from their
// colliders, transforms and Rigidbody fields read in before a step and written back after.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/internal/WorldState.h"

namespace engine::physics_internal {

namespace {

constexpr float kFriction = 0.775f;     // Bullet multiplies both sides: 0.6 for two defaults
constexpr float kMinMass = 1e-4f;       // kg
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

Pose ObjectPoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

/// Bullet's damping d gives v ← v·(1 − d)^dt; common engines divide by (1 + drag·dt).
float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0.0f;
  float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

template <class T>
void InsertBySerial(std::vector<T*>& list, T* item) {
  auto it = std::lower_bound(list.begin(), list.end(), item, [](T* a, T* b) { return a->serial < b->serial; });
  list.insert(it, item);
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Whether writing a body without a parent back would leave its transform and Rigidbody exactly
/// as they are: Bullet left its frame as it was at the last write-back (a body asleep, mostly),
/// and nothing else wrote them since.
bool WriteBackKeeps(const Body& b) {
  const btRigidBody& r = *b.bt;
  if (!b.wroteBack || std::memcmp(&r.getWorldTransform(), &b.writtenFrame, sizeof(btTransform)) != 0 ||
      !SameBits(b.com, b.writtenCom)) {
    return false;
  }
  const Rigidbody& rb = *b.rigidbody;
  const Transform& t = *b.transform;
  const glm::vec3 v = ToGlm(r.getLinearVelocity()), w = ToGlm(r.getAngularVelocity());
  return SameBits(t.localPosition(), b.written.position) && SameBits(t.localRotation(), b.written.rotation) &&
         SameBits(v, rb.velocity) && SameBits(v, b.writtenVelocity) && SameBits(w, rb.angularVelocity) &&
         SameBits(w, b.writtenAngular);
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

btTransform Body::FrameOf(const Pose& object) const {
  return ToBt(object) * btTransform(btQuaternion::getIdentity(), ToBt(com));
}

Pose Body::ObjectPose() const {
  const btTransform& f = bt->getWorldTransform();
  Pose p = ToPose(f);
  p.position -= p.rotation * com;
  return p;
}

WorldState::WorldState(Engine& e) : engine(e) {
  for (auto& row : layerMatrix) row = 0xffffffffu;
  world.setGravity(ToBt(gravity));
  // Static objects move rarely: their boxes are updated when they do, not every step.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
}

WorldState::~WorldState() {
  for (auto& e : entries) {
    if (e->object && e->object->getBroadphaseHandle()) world.removeCollisionObject(e->object.get());
  }
  for (auto& b : bodies) {
    if (b->bt && b->inWorld) world.removeRigidBody(b->bt.get());
  }
}

bool WorldState::LayersCollide(int a, int b) const {
  auto clampLayer = [](int l) { return static_cast<unsigned>(std::clamp(l, 0, 31)); };
  return (layerMatrix[clampLayer(a)] >> clampLayer(b)) & 1u;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  struct Side {
    bool valid = false;
    const Body* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
  };
  auto sideOf = [](const btBroadphaseProxy* p) {
    Side s;
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kTagCollider) {
      auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
      s = {e->collider != nullptr, e->body, e->trigger, false, e->layer};
    } else if (o->getUserIndex() == kTagBody) {
      auto* b = static_cast<const Body*>(o->getUserPointer());
      s = {true, b, false, !b->kinematic, b->layer};
    }
    return s;
  };
  Side a = sideOf(p0), b = sideOf(p1);
  if (!a.valid || !b.valid) return false;
  if (a.body && a.body == b.body) return false;
  auto clampLayer = [](int l) { return static_cast<unsigned>(std::clamp(l, 0, 31)); };
  if (!((layers_[clampLayer(a.layer)] >> clampLayer(b.layer)) & 1u)) return false;
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.dynamic || b.dynamic;
}

// ---------------------------------------------------------------- joining and leaving

void WorldState::Join(ShapeCollider& c) {
  if (entryOf.count(&c)) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  e->ref.Reset(&c);
  e->serial = nextSerial++;
  entryOf[&c] = e.get();
  entries.push_back(std::move(e));
  Queue(*entries.back());
  pending = true;
}

void WorldState::Leave(ColliderEntry& e) {
  Detach(e);
  ++structure;
  entryOf.erase(e.collider);
  e.collider = nullptr;  // the entry itself goes at the next flush
  ++left;
  pending = true;
}

void WorldState::Queue(ColliderEntry& e) {
  if (e.queued) return;
  e.queued = true;
  work.push_back(&e);
}

void WorldState::TransformChanged(Transform& t) {
  if (writingBack) {
    // Only a body's own pose: what its colliders are placed relative to. Keep listening.
    t.ArmChangeNotice();
    return;
  }
  changed.emplace_back(&t);
}

Body* WorldState::BodyFor(Rigidbody& rb) {
  auto it = bodyOf.find(&rb);
  if (it != bodyOf.end()) {
    if (it->second->ref.Get() == &rb) return it->second;
    DestroyBody(*it->second);  // a dead body whose address came back
  }
  auto b = std::make_unique<Body>();
  b->rigidbody = &rb;
  b->transform = &rb.transform();
  b->ref.Reset(&rb);
  b->serial = nextSerial++;
  bodyOf[&rb] = b.get();
  bodies.push_back(std::move(b));
  pending = true;
  return bodies.back().get();
}

void WorldState::DestroyBody(Body& b) {
  auto members = b.solids;
  members.insert(members.end(), b.triggers.begin(), b.triggers.end());
  for (ColliderEntry* e : members) Detach(*e);  // they find their new owner at the next refresh
  if (b.bt && b.inWorld) world.removeRigidBody(b.bt.get());
  b.inWorld = false;
  auto it = bodyOf.find(b.rigidbody);
  if (it != bodyOf.end() && it->second == &b) bodyOf.erase(it);
  b.rigidbody = nullptr;  // the record goes at the next flush
  pending = true;
}

// ---------------------------------------------------------------- one collider's Bullet parts

void WorldState::Retire(ColliderEntry& e) {
  if (e.shape) retiredShapes.push_back(std::move(e.shape));
  if (e.meshArray) retiredMeshes.push_back(std::move(e.meshArray));
  if (e.mesh) retiredMeshData.push_back(std::move(e.mesh));
}

void WorldState::AddObject(ColliderEntry& e) {
  world.addCollisionObject(e.object.get());
  if (!e.body) e.object->forceActivationState(ISLAND_SLEEPING);  // static: no narrowphase with sleepers
}

void WorldState::RemoveObject(ColliderEntry& e) {
  if (e.object && e.object->getBroadphaseHandle()) world.removeCollisionObject(e.object.get());
}

void WorldState::Refilter(ColliderEntry& e) {
  // Pairs are filtered when they appear: a new proxy gets filtered afresh.
  if (e.object && e.object->getBroadphaseHandle()) {
    RemoveObject(e);
    AddObject(e);
  }
}

void WorldState::Detach(ColliderEntry& e) {
  ++structure;
  if (e.object) {
    RemoveObject(e);
    e.object.reset();
  }
  if (Body* b = e.body) {
    if (std::find(b->solids.begin(), b->solids.end(), &e) != b->solids.end()) {
      Erase(b->solids, &e);
      b->dirty = true;
    }
    Erase(b->triggers, &e);
  }
  Retire(e);
  e.body = nullptr;
  e.child = -1;
  e.resolved = false;
  e.ignored = false;
  Queue(e);
  pending = true;
}

void WorldState::Build(ColliderEntry& e, Body* owner) {
  ShapeCollider& c = *e.collider;
  ++structure;
  e.resolved = true;
  e.body = owner;
  if (owner && e.key.shape.kind == ColliderShape::Kind::Mesh) {
    e.ignored = true;
    engine.logger().Warning("MeshCollider on '" + c.gameObject().name +
                            "' is static only; it is ignored below a Rigidbody");
    return;
  }
  std::string why;
  if (!BuildShape(e, why)) {
    e.ignored = true;
    engine.logger().Warning("Collider on '" + c.gameObject().name + "' " + why + "; it does not collide");
    return;
  }
  if (owner && !e.trigger) {
    InsertBySerial(owner->solids, &e);
    owner->dirty = true;
    pending = true;
    return;
  }
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  e.object->setUserPointer(&e);
  e.object->setUserIndex(kTagCollider);
  e.object->setFriction(kFriction);
  int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(flags);
  if (owner) {
    InsertBySerial(owner->triggers, &e);
    e.object->forceActivationState(DISABLE_DEACTIVATION);
    btTransform frame =
        owner->bt ? owner->bt->getWorldTransform() : owner->FrameOf(ObjectPoseOf(owner->rigidbody->transform()));
    e.object->setWorldTransform(frame * btTransform(btQuaternion::getIdentity(), ToBt(-owner->com)) *
                                ToBt(e.placement.pose));
  } else {
    e.object->setWorldTransform(ToBt(e.placement.pose));
  }
  AddObject(e);
}

void WorldState::Resolve(ColliderEntry& e) {
  ShapeCollider& c = *e.collider;
  GameObject& o = c.gameObject();
  Transform& t = o.transform();
  // Everything read below comes from the object, its parents and their components.
  for (Transform* x = &t; x; x = x->parent()) x->ArmChangeNotice();
  Rigidbody* rb = FindRigidbody(t);
  Body* owner = rb ? BodyFor(*rb) : nullptr;
  const ColliderShape shape = c.shape();
  const bool trigger = c.isTrigger();
  const int layer = o.layer();
  Placement p = PlaceShape(t, shape.center, owner ? &rb->transform() : nullptr);
  ShapeKey key{shape, p.scale};
  if (!e.resolved || owner != e.body || trigger != e.trigger || !(key == e.key)) {
    Detach(e);
    e.key = key;
    e.trigger = trigger;
    e.layer = layer;
    e.placement = p;
    Build(e, owner);
    return;
  }
  e.key.shape.center = shape.center;
  if (layer != e.layer) {
    e.layer = layer;
    Refilter(e);
  }
  if (p == e.placement) return;
  e.placement = p;
  if (e.ignored) return;
  if (owner && !trigger) {
    owner->dirty = true;
    pending = true;
  } else if (!owner && e.object) {
    e.object->setWorldTransform(ToBt(p.pose));
    world.updateSingleAabb(e.object.get());
  }
  // A body's trigger follows the body in SyncTriggers.
}

// ---------------------------------------------------------------- bodies

void WorldState::Rebuild(Body& b) {
  b.dirty = false;
  Rigidbody* rb = b.ref.Get();
  if (!rb) {
    DestroyBody(b);
    return;
  }
  if (b.bt && b.inWorld) world.removeRigidBody(b.bt.get());
  b.inWorld = false;
  GameObject& o = rb->gameObject();
  if (!o.activeInHierarchy()) return;

  if (b.settings.automaticCenterOfMass) {
    glm::vec3 sum(0.0f);
    float total = 0;
    for (ColliderEntry* e : b.solids) {
      float v = ShapeVolume(*e);
      sum += v * e->placement.pose.position;
      total += v;
    }
    b.com = total > 0 ? sum / total : glm::vec3(0.0f);
  } else {
    b.com = b.settings.centerOfMass;
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderEntry* e = b.solids[i];
    e->child = static_cast<int>(i);
    const Pose& rel = e->placement.pose;
    compound->addChildShape(btTransform(ToBt(rel.rotation), ToBt(rel.position - b.com)), e->shape.get());
  }
  btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get();

  const bool kinematic = rb->isKinematic;
  const float mass = kinematic ? 0.0f : std::max(rb->mass, kMinMass);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (b.solids.empty()) {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of 0.5 m radius
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }
  const Pose pose = ObjectPoseOf(rb->transform());
  const btTransform frame = b.FrameOf(pose);
  if (!b.bt) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame;
    info.m_friction = kFriction;
    b.bt = std::make_unique<btRigidBody>(info);
    b.bt->setUserPointer(&b);
    b.bt->setUserIndex(kTagBody);
  } else {
    b.bt->setCollisionShape(shape);
    b.bt->setMassProps(mass, inertia);
  }
  int flags =
      b.bt->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.bt->setCollisionFlags(flags);
  b.bt->setFlags(b.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.bt->setCenterOfMassTransform(frame);  // also the interpolation pose: no made-up velocity
  b.bt->setGravity(rb->useGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  const float dt = engine.time().fixedDeltaTime();
  b.bt->setDamping(BulletDamping(b.settings.drag, dt), BulletDamping(b.settings.angularDrag, dt));
  b.bt->setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (kinematic) {
    // Frozen: nothing of the motion survives, and the component says so.
    b.bt->setLinearVelocity(btVector3(0, 0, 0));
    b.bt->setAngularVelocity(btVector3(0, 0, 0));
    rb->velocity = glm::vec3(0.0f);
    rb->angularVelocity = glm::vec3(0.0f);
    b.bt->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.bt->setLinearVelocity(ToBt(rb->velocity));
    b.bt->setAngularVelocity(ToBt(rb->angularVelocity));
    b.bt->forceActivationState(ACTIVE_TAG);
    b.bt->setDeactivationTime(0);
  }
  b.bt->clearForces();
  // The pair filter reads these, and Bullet pairs a new proxy at once.
  b.kinematic = kinematic;
  b.layer = o.layer();
  b.mass = rb->mass;
  b.gravity = rb->useGravity;
  world.addRigidBody(b.bt.get());
  b.inWorld = true;
  b.compound = std::move(compound);  // the old one is no longer referenced
  b.written = pose;
  b.moved = true;
  b.settled = false;  // its pose and depth are read again, and its notices armed, before a step
  b.writtenVelocity = rb->velocity;
  b.writtenAngular = rb->angularVelocity;
  SyncTriggers(b);
}

void WorldState::SyncTriggers(Body& b) {
  if (!b.bt || b.triggers.empty()) return;
  const btTransform base = b.bt->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
  for (ColliderEntry* e : b.triggers) {
    if (!e->object) continue;
    e->object->setWorldTransform(base * ToBt(e->placement.pose));
    if (e->object->getBroadphaseHandle()) world.updateSingleAabb(e->object.get());
  }
}

void WorldState::SyncBody(Body& b) {
  Rigidbody& rb = *b.rigidbody;
  // Unmoved, the object is where the last write-back or read left it: its pose is `written`
  // (unless that is no number and compares unequal to itself, and so to everything).
  const bool read = b.moved || !(b.written == b.written);
  if (read) {
    b.moved = false;
    Transform& t = *b.transform;
    for (Transform* x = &t; x; x = x->parent()) x->ArmChangeNotice();
    b.depth = Depth(t);
    const Pose pose = ObjectPoseOf(t);
    if (b.kinematic) {
      // Bullet derives the velocity that contacts see from this move.
      if (!(pose == b.written)) b.bt->setWorldTransform(b.FrameOf(pose));
      b.written = pose;
    } else if (!(pose == b.written)) {  // game code moved it: a teleport
      b.bt->setCenterOfMassTransform(b.FrameOf(pose));
      b.bt->activate(true);
      b.written = pose;
    }
  }
  if (!b.kinematic) {
    if (rb.velocity != b.writtenVelocity) {
      b.bt->setLinearVelocity(ToBt(rb.velocity));
      b.bt->activate(true);
      b.writtenVelocity = rb.velocity;
    }
    if (rb.angularVelocity != b.writtenAngular) {
      b.bt->setAngularVelocity(ToBt(rb.angularVelocity));
      b.bt->activate(true);
      b.writtenAngular = rb.angularVelocity;
    }
  }
  b.untouched = !read && SameBits(rb.velocity, b.writtenVelocity) && SameBits(rb.angularVelocity, b.writtenAngular);
  SyncTriggers(b);
}

// ---------------------------------------------------------------- the passes

void WorldState::TakeChanges() {
  if (changed.empty()) return;
  const TypeInfo& shaped = ShapeCollider::StaticType();
  const TypeInfo& body = Rigidbody::StaticType();
  std::vector<Transform*>& stack = walk;
  for (const Ref<Transform>& r : changed) {
    Transform* top = r.Get();
    if (!top) continue;  // destroyed: its colliders left with it
    stack.push_back(top);
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (const auto& c : t->gameObject().components()) {
        if (c->Type().IsA(body)) {
          auto it = bodyOf.find(static_cast<const Rigidbody*>(c.get()));
          if (it != bodyOf.end()) it->second->moved = true;
          continue;
        }
        if (!c->Type().IsA(shaped)) continue;
        auto it = entryOf.find(static_cast<const ShapeCollider*>(c.get()));
        if (it != entryOf.end()) Queue(*it->second);
      }
      stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
  }
  changed.clear();
}

void WorldState::Work(bool unresolvedOnly) {
  // As a walk over every entry in join order would: an entry that needs work again while the
  // pass goes on is taken in this pass when it comes later in join order, else in the next.
  auto wanted = [unresolvedOnly](const ColliderEntry* e) { return !unresolvedOnly || (e->collider && !e->resolved); };
  auto bySerial = [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; };
  pass.clear();
  if (unresolvedOnly) {
    std::size_t kept = 0;
    for (ColliderEntry* e : work) {
      if (wanted(e)) {
        pass.push_back(e);
      } else {
        work[kept++] = e;
      }
    }
    work.resize(kept);
  } else {
    pass.swap(work);
  }
  if (pass.empty()) return;
  std::sort(pass.begin(), pass.end(), bySerial);
  std::size_t seen = work.size();  // entries from here on were queued during the pass
  for (std::size_t k = 0; k < pass.size(); ++k) {
    ColliderEntry& e = *pass[k];
    if (e.collider && wanted(&e)) {
      if (!e.ref) {
        Leave(e);  // went without OnDisable
      } else {
        Resolve(e);
      }
    }
    e.queued = false;  // (what it queued of itself is done)
    if (work.size() == seen) continue;
    std::size_t kept = seen;
    for (std::size_t i = seen; i < work.size(); ++i) {
      ColliderEntry* q = work[i];
      if (q->serial > e.serial && wanted(q)) {
        pass.insert(std::upper_bound(pass.begin() + static_cast<std::ptrdiff_t>(k) + 1, pass.end(), q, bySerial), q);
      } else {
        work[kept++] = q;
      }
    }
    work.resize(kept);
    seen = kept;
  }
  pass.clear();
}

void WorldState::Flush() {
  // Resolving can make bodies dirty and rebuilding can free colliders: go until nothing is left.
  while (pending) {
    pending = false;
    if (refilterAll) {
      refilterAll = false;
      for (auto& e : entries) {
        if (e->collider) Refilter(*e);
      }
      for (auto& b : bodies) b->dirty = true;
    }
    Work(true);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Body& b = *bodies[i];
      if (b.rigidbody && b.dirty) Rebuild(b);
    }
  }
  if (left > 0) {
    left = 0;
    ++structure;
    std::erase_if(work, [](const ColliderEntry* e) { return !e->collider; });
    std::erase_if(entries, [](const auto& e) { return !e->collider; });
  }
  const std::size_t had = bodies.size();
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->rigidbody; }), bodies.end());
  if (bodies.size() != had) ++structure;
  retiredShapes.clear();
  retiredMeshes.clear();
  retiredMeshData.clear();
}

void WorldState::Refresh() {
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body& b = *bodies[i];
    if (b.rigidbody && !b.ref) DestroyBody(b);
  }
  TakeChanges();
  Work(false);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body& b = *bodies[i];
    if (!b.rigidbody || b.dirty) continue;
    Rigidbody& rb = *b.rigidbody;
    GameObject& o = rb.gameObject();
    const bool active = o.activeInHierarchy();
    if (active != b.inWorld ||
        (active && (rb.isKinematic != b.kinematic || rb.mass != b.mass || o.layer() != b.layer))) {
      b.dirty = true;
      pending = true;
      continue;
    }
    if (b.simulated() && rb.useGravity != b.gravity) {
      b.bt->setGravity(rb.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
      b.bt->activate(true);
      b.gravity = rb.useGravity;
    }
  }
  Flush();
  for (auto& b : bodies) {
    if (b->simulated()) SyncBody(*b);
  }
}

void WorldState::ApplyForces() {
  const glm::vec3 none(0.0f);
  for (auto& bp : bodies) {
    Body& b = *bp;
    if (!b.forcesQueued) continue;
    b.forcesQueued = false;
    const bool queued = b.force != none || b.torque != none || b.torqueAcceleration != none || b.impulse != none ||
                        b.torqueImpulse != none || b.angularVelocityChange != none;
    if (queued && b.dynamic()) {
      btRigidBody& r = *b.bt;
      r.applyCentralForce(ToBt(b.force));
      // Angular acceleration times inertia, worked out in the body's principal frame.
      const btMatrix3x3& basis = r.getWorldTransform().getBasis();
      btVector3 local = basis.transpose() * ToBt(b.torqueAcceleration);
      const btVector3 inv = r.getInvInertiaDiagLocal();
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
      r.applyTorque(ToBt(b.torque) + basis * local);
      r.applyCentralImpulse(ToBt(b.impulse));
      r.applyTorqueImpulse(ToBt(b.torqueImpulse));
      r.setAngularVelocity(r.getAngularVelocity() + ToBt(b.angularVelocityChange));
      r.activate(true);
    }
    b.force = b.torque = b.torqueAcceleration = none;
    b.impulse = b.torqueImpulse = b.angularVelocityChange = none;
  }
}

void WorldState::RecordPreStep() {
  for (auto& b : bodies) {
    if (!b->simulated()) continue;
    b->preVelocity = ToGlm(b->bt->getLinearVelocity());
    b->preAngular = ToGlm(b->bt->getAngularVelocity());
    b->preCenter = ToGlm(b->bt->getWorldTransform().getOrigin());
    b->preActive = b->bt->isActive();
    b->preAsleep = b->bt->getActivationState() == ISLAND_SLEEPING;
  }
}

void WorldState::WriteBack() {
  std::vector<DepthOrder>& order = writeOrder;
  order.clear();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body* b = bodies[i].get();
    if (b->dynamic()) order.push_back({b->depth, i, b});  // SyncBody read it before the step
  }
  // Parents before children, so that a child's world pose is set under its parent's new one;
  // bodies of one depth in creation order.
  auto before = [](const DepthOrder& x, const DepthOrder& y) {
    return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
  };
  if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
  writingBack = true;
  for (DepthOrder& o : order) {
    Body*& b = o.body;
    // Asleep before and after the step, Bullet neither moved the body nor changed its zero
    // velocities (a sleeping island is not solved or integrated; its velocities are zeroed
    // again); untouched and settled, nothing else wrote it since it was left as written.
    if (o.depth == 0 && b->settled && b->untouched && b->preAsleep && b->bt->getActivationState() == ISLAND_SLEEPING) {
      assert(WriteBackKeeps(*b));
      b = nullptr;
      continue;
    }
    b->settled = o.depth == 0;
    if (o.depth == 0 && WriteBackKeeps(*b)) {
      b = nullptr;  // nothing to write, nor to take as written
      continue;
    }
    b->wroteBack = true;
    b->writtenFrame = b->bt->getWorldTransform();
    b->writtenCom = b->com;
    Rigidbody& rb = *b->rigidbody;
    Transform& t = *b->transform;
    const Pose p = b->ObjectPose();
    t.set_position(p.position);
    t.set_rotation(p.rotation);
    rb.velocity = ToGlm(b->bt->getLinearVelocity());
    rb.angularVelocity = ToGlm(b->bt->getAngularVelocity());
    b->writtenVelocity = rb.velocity;
    b->writtenAngular = rb.angularVelocity;
  }
  writingBack = false;
  for (const DepthOrder& o : order) {
    if (o.body) o.body->written = ObjectPoseOf(*o.body->transform);
  }
}

}  // namespace engine::physics_internal
