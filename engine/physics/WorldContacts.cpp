// Contact bookkeeping: which collider pairs touch after a step, which started or ended, and
// the callbacks that say so, delivered from a snapshot in a fixed order. A solid touch that
// breaks for less than kRetouchGrace and comes back is the same touch: a body scraping along a
// wall loses and finds its contact points from step to step, and hears one enter for it.

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SmallList.h"
#include "engine/physics/internal/WorldState.h"

namespace engine::physics_internal {

namespace {

/// m: two colliders this close start to touch (Bullet keeps their points until ~2 cm apart).
constexpr float kEnterDistance = 0.005f;
/// s: a solid touch broken for less than this and made again is the touch it was.
constexpr double kRetouchGrace = 0.2;

template <class List>
auto LowerBound(List& list, const PairKey& key) {
  return std::lower_bound(list.begin(), list.end(), key,
                          [](const auto& item, const PairKey& k) { return item.key < k; });
}

GameObject* BodyObjectOf(const ColliderEntry& e) {
  Rigidbody* rb = e.body ? e.body->ref.Get() : nullptr;  // it may have gone this frame
  if (!rb) return nullptr;
  GameObject* o = &rb->gameObject();
  return o == &e.collider->gameObject() ? nullptr : o;
}

glm::vec3 VelocityAt(const Body* b, const btVector3& point) {
  if (!b || !b->simulated()) return glm::vec3(0.0f);
  if (b->kinematic) {  // Bullet worked its velocity out from the step's move
    const btRigidBody& r = *b->bt;
    return ToGlm(r.getLinearVelocity() + r.getAngularVelocity().cross(point - r.getWorldTransform().getOrigin()));
  }
  return b->preVelocity + glm::cross(b->preAngular, ToGlm(point) - b->preCenter);
}

/// Every behaviour on the collider's object, then on its Rigidbody's object, taken before any
/// is called (a callback may add or remove components). `gather` is only a buffer to read
/// an object's components into.
SmallList<Ref<Behaviour>, 12> Recipients(std::vector<Behaviour*>& gather, ShapeCollider& self, GameObject* bodyObject) {
  SmallList<Ref<Behaviour>, 12> out;
  self.gameObject().GetComponents(gather);
  for (Behaviour* b : gather) out.push_back(Ref<Behaviour>(b));
  if (bodyObject && bodyObject != &self.gameObject()) {
    bodyObject->GetComponents(gather);
    for (Behaviour* b : gather) out.push_back(Ref<Behaviour>(b));
  }
  return out;
}

bool Listens(const Behaviour& b) {
  const GameObject& o = b.gameObject();
  return !o.IsDestroyed() && o.activeInHierarchy();
}

void Deliver(Engine& engine, std::vector<Behaviour*>& gather, ContactEvent::Kind kind, ShapeCollider& self,
             GameObject* bodyObject, const Ref<ShapeCollider>& other, const glm::vec3& point,
             const glm::vec3& relativeVelocity) {
  for (const Ref<Behaviour>& r : Recipients(gather, self, bodyObject)) {
    Behaviour* b = r.Get();
    ShapeCollider* o = other.Get();
    if (!o) return;
    if (!b || !Listens(*b)) continue;
    switch (kind) {
      case ContactEvent::Kind::TriggerEnter:
        engine.Guard(*b, "OnTriggerEnter", [b, o] { b->OnTriggerEnter(*o); });
        break;
      case ContactEvent::Kind::TriggerExit:
        engine.Guard(*b, "OnTriggerExit", [b, o] { b->OnTriggerExit(*o); });
        break;
      case ContactEvent::Kind::CollisionEnter: {
        Collision c;
        c.collider = o;
        c.gameObject = &o->gameObject();
        c.relativeVelocity = relativeVelocity;
        c.point = point;
        engine.Guard(*b, "OnCollisionEnter", [b, &c] { b->OnCollisionEnter(c); });
        break;
      }
    }
  }
}

}  // namespace

ContactEvent WorldState::EnterEvent(const Touch& t, const PairState& st) const {
  ContactEvent ev;
  ev.kind = t.key.trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
  ev.key = t.key;
  ev.a = st.a;
  ev.b = st.b;
  ev.bodyObjectA.Reset(BodyObjectOf(*t.a));
  ev.bodyObjectB.Reset(BodyObjectOf(*t.b));
  ev.point = ToGlm(t.point);
  ev.velocityA = VelocityAt(t.a->body, t.point);
  ev.velocityB = VelocityAt(t.b->body, t.point);
  return ev;
}

ContactEvent WorldState::ExitEvent(const PairKey& key, const PairState& st) const {
  ContactEvent ev;
  ev.kind = ContactEvent::Kind::TriggerExit;
  ev.key = key;
  ev.a = st.a;
  ev.b = st.b;
  ev.heardA = st.heardA;
  ev.heardB = st.heardB;
  for (int side = 0; side < 2; ++side) {
    ShapeCollider* c = (side == 0 ? st.a : st.b).Get();
    auto found = c ? entryOf.find(c) : entryOf.end();
    GameObject* bo = found != entryOf.end() ? BodyObjectOf(*found->second) : nullptr;
    (side == 0 ? ev.bodyObjectA : ev.bodyObjectB).Reset(bo);
  }
  return ev;
}

namespace {

/// Whether Bullet's narrowphase left the object's pairs alone this step: a pair is looked at
/// only when one of its objects was awake as the step began. A body is as RecordPreStep found
/// it; nothing in a step wakes a static object or puts a standalone one to sleep, so theirs is
/// the state now.
bool SleptThroughTheStep(const btCollisionObject* o) {
  if (o->getUserIndex() == kTagBody) return !static_cast<const Body*>(o->getUserPointer())->preActive;
  return o->getUserIndex() == kTagCollider && !o->isActive();
}

}  // namespace

void WorldState::GatherTouches() {
  // One touch per pair, at its closest point: points fold into the touch before them when
  // they belong to the same pair (the points of a manifold nearly always do), then the
  // touches, taken in key order, fold whatever is left.
  found.swap(lastFound);
  found.clear();
  const int manifolds = dispatcher.getNumManifolds();
  // A point's colliders follow from its objects and child indices alone, for as long as
  // nothing changes what EntryFor answers: they are looked up again only when the indices
  // differ from the point before, or the objects or indices from the same manifold's last
  // point at the step before.
  const bool remembered = lookupsStructure == structure;
  lookupsStructure = structure;
  if (lookups.size() < static_cast<std::size_t>(manifolds)) lookups.resize(static_cast<std::size_t>(manifolds));
  for (std::size_t i = static_cast<std::size_t>(manifolds); i < lookups.size(); ++i) lookups[i] = ManifoldLookup{};
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* body0 = m->getBody0();
    const btCollisionObject* body1 = m->getBody1();
    ManifoldLookup& look = lookups[static_cast<std::size_t>(i)];
    bool looked = remembered && look.body0 == body0 && look.body1 == body1;
    const std::size_t first = found.size();
    // The same manifold as at the last pass, of two objects that slept through the step: no
    // point of it moved, appeared or went, and its touches are the ones it gave then. (A
    // manifold is made afresh only for a pair the narrowphase looks at.)
    if (looked && look.manifold == m && SleptThroughTheStep(body0) && SleptThroughTheStep(body1)) {
      const auto from = lastFound.begin() + static_cast<std::ptrdiff_t>(look.first);
      found.insert(found.end(), from, from + static_cast<std::ptrdiff_t>(look.count));
      look.first = static_cast<std::uint32_t>(first);
      continue;
    }
    look.manifold = m;
    look.body0 = body0;
    look.body1 = body1;
    const int points = m->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (!looked || pt.m_index0 != look.index0 || pt.m_index1 != look.index1) {
        looked = true;
        look.index0 = pt.m_index0;
        look.index1 = pt.m_index1;
        ColliderEntry* a = EntryFor(body0, look.index0);
        ColliderEntry* b = EntryFor(body1, look.index1);
        if (a && b && a != b) {
          if (a->serial > b->serial) std::swap(a, b);
          look.key = {a->serial, b->serial, a->trigger || b->trigger};
        } else {
          a = b = nullptr;
        }
        look.a = a;
        look.b = b;
      }
      if (!look.a) continue;
      const PairKey& key = look.key;
      const float d = pt.getDistance();
      if (found.size() > first && found.back().key == key) {
        Touch& t = found.back();
        if (d < t.distance) {
          t.distance = d;
          t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
          t.tied = false;
        } else if (!(d > t.distance)) {
          t.tied = true;  // as close (or not comparable)
        }
        continue;
      }
      Touch& t = found.emplace_back();  // filled in place: no copy of a whole touch
      t.key = key;
      t.a = look.a;
      t.b = look.b;
      t.distance = d;
      t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      t.tied = d != d;
    }
    look.first = static_cast<std::uint32_t>(first);
    look.count = static_cast<std::uint32_t>(found.size() - first);
  }
  // Manifolds mostly come in the order they came in the step before. When the last order puts
  // the keys strictly ascending, it is the one order a sort can give: take it as it is.
  bool ordered = byKey.size() == found.size();
  for (std::size_t k = 0; ordered && k < byKey.size(); ++k) {
    const PairKey& key = found[byKey[k].second].key;
    ordered = k == 0 || byKey[k - 1].first < key;
    byKey[k].first = key;
  }
  if (!ordered) {
    byKey.clear();
    for (std::size_t i = 0; i < found.size(); ++i) byKey.push_back({found[i].key, static_cast<std::uint32_t>(i)});
    std::sort(byKey.begin(), byKey.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  touches.clear();
  for (const auto& [key, index] : byKey) {
    const Touch& u = found[index];
    if (touches.empty() || touches.back().key != key) {
      touches.push_back(u);
      continue;
    }
    Touch& t = touches.back();
    if (u.distance < t.distance) {
      t.distance = u.distance;
      t.point = u.point;
      t.tied = u.tied;
    } else if (!(u.distance > t.distance)) {
      t.tied = true;
    }
  }
}

void WorldState::ChooseTiedPoints() {
  // Several points of a new pair were equally close. The pass has always taken the first of
  // them in the order an unstable sort of every point by pair and distance leaves: sort them
  // the same way to take the same point.
  using Point = TiedPoint;
  std::vector<Point>& all = tiedPoints;
  all.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderEntry* a = EntryFor(m->getBody0(), pt.m_index0);
      ColliderEntry* b = EntryFor(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->serial > b->serial) std::swap(a, b);
      all.push_back({{a->serial, b->serial, a->trigger || b->trigger},
                     pt.getDistance(),
                     (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5)});
    }
  }
  std::sort(all.begin(), all.end(),
            [](const Point& x, const Point& y) { return x.key != y.key ? x.key < y.key : x.distance < y.distance; });
  for (ContactEvent& ev : enters) {
    auto t = LowerBound(touches, ev.key);
    if (t == touches.end() || t->key != ev.key || !t->tied) continue;
    auto p =
        std::lower_bound(all.begin(), all.end(), ev.key, [](const Point& x, const PairKey& k) { return x.key < k; });
    t->point = p->point;
    ev.point = ToGlm(p->point);
    ev.velocityA = VelocityAt(t->a->body, p->point);
    ev.velocityB = VelocityAt(t->b->body, p->point);
  }
}

Pair* WorldState::FindPair(const PairKey& key) {
  auto it = LowerBound(pairs, key);
  return it != pairs.end() && it->key == key ? &*it : nullptr;
}

const std::vector<ContactEvent>& WorldState::CollectContacts(float dt) {
  clock += dt;
  std::erase_if(broken, [&](const BrokenTouch& b) { return clock - b.since >= kRetouchGrace - 1e-6; });
  GatherTouches();
  // The same pairs touch as at the last step (a pile at rest, mostly): nothing starts or ends.
  if (pairs.size() == touches.size() && std::equal(pairs.begin(), pairs.end(), touches.begin(),
                                                   [](const Pair& p, const Touch& t) { return p.key == t.key; })) {
    events.clear();
    enters.clear();
    return events;
  }

  // Both lists are sorted by key: walk them side by side. A pair only in the old list broke
  // (a trigger exits, a solid touch waits in `broken`), one only in the touches is new.
  events.clear();
  enters.clear();
  nextPairs.clear();
  newlyBroken.clear();
  bool tied = false;
  bool retouched = false;
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < touches.size()) {
    if (j == touches.size() || (i < pairs.size() && pairs[i].key < touches[j].key)) {
      Pair& p = pairs[i++];
      if (p.key.trigger) {
        events.push_back(ExitEvent(p.key, p.state));
      } else {
        newlyBroken.push_back({p.key, std::move(p.state), clock});
      }
      continue;
    }
    const Touch& t = touches[j++];
    if (i < pairs.size() && pairs[i].key == t.key) {
      nextPairs.push_back(std::move(pairs[i++]));
      continue;
    }
    if (t.distance > kEnterDistance) continue;
    if (auto again = LowerBound(broken, t.key); again != broken.end() && again->key == t.key) {
      nextPairs.push_back({t.key, std::move(again->state)});  // the touch goes on
      again->since = -1;                                      // leaves the list below
      retouched = true;
      continue;
    }
    PairState st;
    st.a.Reset(t.a->collider);
    st.b.Reset(t.b->collider);
    enters.push_back(EnterEvent(t, st));
    nextPairs.push_back({t.key, std::move(st)});
    tied = tied || t.tied;
  }
  if (tied) ChooseTiedPoints();
  pairs.swap(nextPairs);
  if (retouched) std::erase_if(broken, [](const BrokenTouch& b) { return b.since < 0; });
  if (!newlyBroken.empty()) {
    const std::size_t mid = broken.size();
    for (BrokenTouch& b : newlyBroken) broken.push_back(std::move(b));
    std::inplace_merge(broken.begin(), broken.begin() + static_cast<std::ptrdiff_t>(mid), broken.end(),
                       [](const BrokenTouch& x, const BrokenTouch& y) { return x.key < y.key; });
  }
  events.insert(events.end(), enters.begin(), enters.end());
  return events;
}

void WorldState::Dispatch(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& ev : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<ShapeCollider>& self = side == 0 ? ev.a : ev.b;
      const Ref<ShapeCollider>& other = side == 0 ? ev.b : ev.a;
      GameObject* bodyObject = (side == 0 ? ev.bodyObjectA : ev.bodyObjectB).Get();
      if (ev.kind == ContactEvent::Kind::TriggerExit) {
        if (!(side == 0 ? ev.heardA : ev.heardB)) continue;
      } else {
        // An earlier callback may have ended the contact (a collider left): then no side hears
        // the enter any more, and a side that heard it got its exit when the collider left.
        Pair* p = FindPair(ev.key);
        if (!p) break;
        (side == 0 ? p->state.heardA : p->state.heardB) = true;
      }
      ShapeCollider* s = self.Get();
      if (!s || !other) continue;
      const glm::vec3 mine = side == 0 ? ev.velocityA : ev.velocityB;
      const glm::vec3 theirs = side == 0 ? ev.velocityB : ev.velocityA;
      Deliver(engine, gather, ev.kind, *s, bodyObject, other, ev.point, theirs - mine);
    }
  }
}

void WorldState::RaiseLeaveExits(ShapeCollider& leaving, std::uint64_t serial) {
  // Take the pairs out first: the exit callbacks may make other colliders leave.
  std::vector<Pair> gone;
  auto involved = [serial](const PairKey& k) { return k.a == serial || k.b == serial; };
  for (Pair& p : pairs) {
    if (involved(p.key)) gone.push_back(std::move(p));
  }
  if (!gone.empty()) std::erase_if(pairs, [&](const Pair& p) { return involved(p.key); });
  std::erase_if(broken, [&](const BrokenTouch& b) { return involved(b.key); });
  Ref<ShapeCollider> self(&leaving);
  for (auto& [key, st] : gone) {
    if (!key.trigger) continue;
    const bool partnerIsA = key.b == serial;
    if (!(partnerIsA ? st.heardA : st.heardB)) continue;
    ShapeCollider* partner = (partnerIsA ? st.a : st.b).Get();
    if (!partner) continue;
    auto found = entryOf.find(partner);
    if (found == entryOf.end()) continue;  // it left too
    Deliver(engine, gather, ContactEvent::Kind::TriggerExit, *partner, BodyObjectOf(*found->second), self,
            glm::vec3(0.0f), glm::vec3(0.0f));
  }
}

}  // namespace engine::physics_internal
