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

const std::vector<ContactEvent>& WorldState::CollectContacts(float dt) {
  clock += dt;
  std::erase_if(broken, [&](const auto& b) { return clock - b.second.since >= kRetouchGrace - 1e-6; });
  touches.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderEntry* a = EntryFor(m->getBody0(), pt.m_index0);
      ColliderEntry* b = EntryFor(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      if (a->serial > b->serial) std::swap(a, b);
      PairTouch t;
      t.key = {a->serial, b->serial, a->trigger || b->trigger};
      t.a = a;
      t.b = b;
      t.distance = pt.getDistance();
      t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      touches.push_back(t);
    }
  }
  std::sort(touches.begin(), touches.end(), [](const PairTouch& x, const PairTouch& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });

  // The pairs that go on move their nodes from `pairs` to `next`; what stays in `pairs` ended.
  std::map<PairKey, PairState>& next = nextPairs;
  enters.clear();
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const PairTouch& t = touches[i];
    if (i > 0 && touches[i - 1].key == t.key) continue;  // the closest point of each pair comes first
    auto it = pairs.find(t.key);
    if (it != pairs.end()) {
      next.insert(pairs.extract(it));
      continue;
    }
    if (t.distance > kEnterDistance) continue;
    if (auto again = broken.find(t.key); again != broken.end()) {
      next.emplace(t.key, again->second.state);  // the touch goes on
      broken.erase(again);
      continue;
    }
    PairState st;
    st.a.Reset(t.a->collider);
    st.b.Reset(t.b->collider);
    next.emplace(t.key, st);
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
    enters.push_back(ev);
  }

  events.clear();
  for (auto& [key, st] : pairs) {
    if (!key.trigger) {
      broken[key] = {st, clock};
      continue;
    }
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
    events.push_back(ev);
  }
  pairs.swap(next);
  next.clear();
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
        auto it = pairs.find(ev.key);
        if (it == pairs.end()) break;
        (side == 0 ? it->second.heardA : it->second.heardB) = true;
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
  std::vector<std::pair<PairKey, PairState>> gone;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.a == serial || it->first.b == serial) {
      gone.emplace_back(*it);
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(broken, [&](const auto& b) { return b.first.a == serial || b.first.b == serial; });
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
