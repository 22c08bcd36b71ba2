// Ray casts and overlap tests against the world as the last step (or SyncTransforms) left it.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldState.h"

namespace engine {

using physics_internal::ColliderEntry;
using physics_internal::kTagBody;
using physics_internal::kTagCollider;
using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::WorldState;

namespace {

/// Rays longer than this are cut (an "infinite" ray still needs an end point for Bullet).
constexpr float kLongestRay = 1e5f;

// Layer and trigger rules shared by the ray and overlap collectors. Bullet asks twice:
// AcceptsObject before the shapes are tested, then Accepts for the collider that was really hit.
// It holds a reference to the world and lives on the stack for one query.
struct QueryFilter {
  const WorldState& world;
  std::uint32_t layerMask;
  QueryTriggers triggers;

  bool Accepts(const ColliderEntry& e) const {
    if (e.trigger && triggers == QueryTriggers::Ignore) return false;
    // The clamp keeps the shift within the 32 bits of the mask, since a larger shift is undefined.
    // Layer 2 tests bit 2, a layer of -1 counts as 0 and one of 40 as 31.
    return (layerMask >> static_cast<unsigned>(std::clamp(e.layer, 0, 31))) & 1u;
  }
  /// Whole objects: a standalone collider is judged at once, a body child by child.
  bool AcceptsObject(const btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The colliders of one body may differ in layer and trigger flag, so the body passes whole and
    // addSingleResult drops the unwanted children.
    if (o->getUserIndex() == kTagBody) return true;
    if (o->getUserIndex() != kTagCollider) return false;
    auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    return e->collider && Accepts(*e);
  }
};

// Keeps either the nearest accepted hit or, with `all` set, each one Bullet reports. The value
// returned from addSingleResult decides how much of the ray is still searched.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const QueryFilter& f, bool keepAll) : filter(f), all(keepAll) {}

  struct Found {
    ColliderEntry* entry;
    float fraction;
    btVector3 normal;
  };
  const QueryFilter& filter;
  bool all;
  std::vector<Found> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsObject(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet puts the child index of a compound in the triangle field. A plain convex shape comes
    // with no shape info, hence -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = filter.world.EntryFor(r.m_collisionObject, child);
    // The unchanged fraction leaves the ray at its present length, so a rejected collider hides
    // nothing behind it.
    if (!e || !filter.Accepts(*e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    if (all) {
      found.push_back({e, r.m_hitFraction, n});
      // The fraction stays at its starting value, so colliders behind this one are still reported.
      return m_closestHitFraction;
    }
    // Bullet reports only hits nearer than m_closestHitFraction, so a later hit always replaces
    // the one held. After a hit at 0.6, the next can only be below 0.6.
    found.assign(1, {e, r.m_hitFraction, n});
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
  const QueryFilter& filter;
  const btCollisionObject* probe;
  std::vector<ColliderEntry*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsObject(proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points of shapes that are close but apart, with a positive distance.
    // Exactly touching, at 0, counts as an overlap.
    if (cp.getDistance() > 0) return 0;
    // The probe can be on either side of the pair, and each index belongs to the wrapper on its
    // own side.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderEntry* e = filter.world.EntryFor(other, probeFirst ? index1 : index0);
    if (e && filter.Accepts(*e)) found.push_back(e);
    return 0;
  }
};

// The ray's ends are `length` apart, so the fraction scales straight to a distance: 0.25 of a 20 m
// ray is 5 m. The rigidbody is null for a collider without a body or whose Rigidbody has gone.
RaycastHit MakeHit(const btVector3& from, const btVector3& to, float length, const RayCollector::Found& f) {
  RaycastHit h;
  h.point = ToGlm(from.lerp(to, f.fraction));
  h.normal = ToGlm(f.normal);
  h.distance = f.fraction * length;
  h.collider = f.entry->collider;
  h.rigidbody = f.entry->body ? f.entry->body->ref.Get() : nullptr;
  return h;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
  const float dirLength = glm::length(direction);
  // Written as negations so that NaN fails too. `hit` is left as it was whenever the result is
  // false.
  if (!(dirLength > 0) || !(maxDistance > 0)) return false;
  state_->Flush();
  const float length = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBt(origin), to = ToBt(origin + direction / dirLength * length);
  QueryFilter filter{*state_, layerMask, triggers};
  RayCollector cb(filter, false);
  // Makes Bullet use its GJK cast for convex shapes in place of the faster, approximate subsimplex
  // one.
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  state_->world.rayTest(from, to, cb);
  if (cb.found.empty()) return false;
  hit = MakeHit(from, to, length, cb.found.front());
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  const float dirLength = glm::length(direction);
  if (!(dirLength > 0) || !(maxDistance > 0)) return hits;
  state_->Flush();
  const float length = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBt(origin), to = ToBt(origin + direction / dirLength * length);
  QueryFilter filter{*state_, layerMask, triggers};
  RayCollector cb(filter, true);
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  state_->world.rayTest(from, to, cb);
  // One hit per collider (a mesh reports every triangle the ray crosses): the nearest.
  std::sort(cb.found.begin(), cb.found.end(), [](const auto& a, const auto& b) {
    // Brings the hits of one collider together, nearest first, so the loop below keeps the first
    // of each run. Fractions 0.7 and 0.2 on one mesh leave only 0.2.
    return a.entry->serial != b.entry->serial ? a.entry->serial < b.entry->serial : a.fraction < b.fraction;
  });
  for (std::size_t i = 0; i < cb.found.size(); ++i) {
    if (i > 0 && cb.found[i - 1].entry == cb.found[i].entry) continue;
    hits.push_back(MakeHit(from, to, length, cb.found[i]));
  }
  // Nearest first for the caller. Being stable, it leaves hits at equal distance in serial order,
  // the same from call to call.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

namespace {
// Tests a temporary object that is never added to the world, so nothing collides with it later.
// The shape is borrowed and need only last for the call.
std::vector<Collider*> Overlap(WorldState& s, btCollisionShape& shape, const btTransform& pose, std::uint32_t mask,
                               QueryTriggers triggers) {
  s.Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  QueryFilter filter{s, mask, triggers};
  OverlapCollector cb(filter, &probe);
  s.world.contactTest(&probe, cb);
  // One collider is found once per contact point. Sorting puts its repeats side by side, as unique
  // needs, and gives the result an order that does not depend on addresses.
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderEntry* e : cb.found) out.push_back(e->collider);
  return out;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  return Overlap(*state_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, std::uint32_t layerMask,
                                                QueryTriggers triggers) {
  const glm::vec3 half = glm::abs(halfExtents);
  // Negative extents were made positive above; a flat box or a NaN extent finds nothing.
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) return {};
  btBoxShape box(ToBt(half));
  // Bullet takes the margin out of the box's half extents, so it has to stay well below the
  // thinnest one. A half extent of 1 gives 0.04, one of 0.05 gives 0.01.
  box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  // Bullet expects a unit quaternion, so a scaled rotation is normalized first.
  return Overlap(*state_, box, btTransform(ToBt(glm::normalize(rotation)), ToBt(center)), layerMask, triggers);
}

}  // namespace engine
