/*
 * Works out the route the player should follow and lays it on the road. ReadGuidance fills one
 * cached Guidance per frame from the running gamePlayScript: Read takes the truck, target and leg,
 * StopsOf turns the chain's children into stops, and RouteFrom cuts out the stretch still to
 * drive. RouteLine::LateUpdate then copies that route, or nothing, into points and has Draw fit
 * the pooled segments and joints to it. Buffers are reused from frame to frame, so results handed
 * out by reference change at the next reading.
 */
#include "game/mission/RouteLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/ComponentOf.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/hit_Script.h"

namespace game {

TT_REGISTER(RouteLine, engine::Behaviour, t) {
  t.field("segments", &RouteLine::segments)
      .field("joints", &RouteLine::joints)
      .field("width", &RouteLine::width)
      .field("hideWithin", &RouteLine::hideWithin)
      .field("lift", &RouteLine::lift);
}

namespace {

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

/// The "Zone" of each checkpoint of a chain, found once: looked up again when the chain's
/// checkpoints are other ones than those the zones were found under, and for a checkpoint
/// whose zone is gone or was not found.
class ChainZones {
 public:
  // The result runs parallel to the chain's children: entry i is the zone of child i, or null if
  // it has none. StopsOf relies on that shared index.
  const std::vector<engine::Ref<engine::Transform>>& Of(const engine::GameObject& chain) {
    const std::vector<engine::Transform*>& cps = chain.transform().children();
    if (!Same(chain, cps)) {
      chain_ = &chain;
      checkpoints_.assign(cps.begin(), cps.end());
      // Old zones must go together with the old checkpoints, otherwise a new checkpoint would
      // inherit the zone of whichever one held its index before.
      zones_.assign(cps.size(), nullptr);
    }
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (!zones_[i]) zones_[i] = cps[i]->Find("Zone");
    }
    return zones_;
  }

 private:
  bool Same(const engine::GameObject& chain, const std::vector<engine::Transform*>& cps) const {
    // The sizes are compared first because the loop indexes checkpoints_ by the length of cps.
    if (chain_.Get() != &chain || cps.size() != checkpoints_.size()) return false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (checkpoints_[i].Get() != cps[i]) return false;
    }
    return true;
  }

  engine::Ref<const engine::GameObject> chain_;
  std::vector<engine::Ref<const engine::Transform>> checkpoints_;
  std::vector<engine::Ref<engine::Transform>> zones_;
};

/// What the guidance holds from frame to frame: the truck's contact counter and the zones of
/// the level's chain, found once.
struct GuidanceParts {
  engine::ComponentOf<hit_Script, true> hits;
  ChainZones zones;
};

/// The level's chain in order, from the checkpoints under its parent.
void StopsOf(const engine::GameObject* chain, ChainZones& zones, std::vector<ChainStop>& stops) {
  stops.clear();
  if (!chain) return;
  const std::vector<engine::Ref<engine::Transform>>& zone = zones.Of(*chain);
  const std::vector<engine::Transform*>& cps = chain->transform().children();
  for (std::size_t i = 0; i < cps.size(); ++i) {
    ChainStop s;
    s.at = Flat(cps[i]->position());
    const engine::Transform* z = zone[i].Get();
    // A checkpoint without a zone counts as an ordinary stop, not as the end of a leg.
    s.parking = z ? z->gameObject().CompareTag("ParkingCheckPoint") : false;
    stops.push_back(s);
  }
}

/// Reads the guidance into `out`, whose buffers are kept; `chain` holds the level's chain.
void Read(gamePlayScript* g, Guidance& out, GuidanceParts& parts, std::vector<ChainStop>& chain) {
  // Everything is cleared before the early returns, so a reading without a truck, a running clock
  // or a valid level leaves an empty route and driving false, not last frame's values.
  out.driving = false;
  out.towing = false;
  out.truck = out.target = glm::vec2(0.0f);
  out.heading = 0.0f;
  out.route.clear();
  engine::GameObject* truck = mission::SelectedTruck();
  if (!truck || !g->isTimeStart || g->isGameFail) return;
  const int level = g->currentLevel;
  if (level < 1 || level > static_cast<int>(g->ArrowFollowParentObj.size())) return;
  // Levels count from 1 and the vectors from 0. Just ArrowFollowParentObj has been checked for
  // this index, so the other two vectors are checked on their own below.
  const auto entry = static_cast<std::size_t>(level - 1);

  out.driving = Shown(g->MainCanvas) && !Shown(g->TowTruckBackControl) && !Shown(g->PauseDialougeBox) &&
                g->engine().time().timeScale() > 0.0f;
  const engine::GameObject* finalSpot = entry < g->FinalParkingObj.size() ? g->FinalParkingObj[entry].Get() : nullptr;
  const engine::GameObject* car = entry < g->ConnectVehiclesObj.size() ? g->ConnectVehiclesObj[entry].Get() : nullptr;
  // Hooking the car hides it and shows the final spot.
  out.towing = finalSpot && finalSpot->activeSelf();
  // The spot wins over the car while towing. If neither object exists the target stays at the
  // origin set above.
  if (out.towing)
    out.target = Flat(finalSpot->transform().position());
  else if (car)
    out.target = Flat(car->transform().position());

  out.truck = Flat(truck->transform().position());
  const glm::vec3 f = truck->transform().forward();
  out.heading = glm::degrees(std::atan2(f.x, f.z));

  const hit_Script* hits = parts.hits.On(truck);
  StopsOf(g->ArrowFollowParentObj[entry].Get(), parts.zones, chain);
  // The contact counter serves as the index of the next checkpoint. A truck without a hit_Script
  // starts from the first one.
  RouteFrom(out.truck, chain, hits ? hits->hitTriggerCount : 0, out.towing, out.route);
}

/// The guidance read this frame: the route line and the minimap both ask for it.
struct GuidanceCache {
  const gamePlayScript* controller = nullptr;
  std::int64_t frame = -1;
  Guidance value;
  std::vector<ChainStop> chain;  // the buffer the chain is read into
  GuidanceParts parts;
};
GuidanceCache& Cache() {
  static GuidanceCache cache;
  return cache;
}
// The cache is a function static and would outlive a static reset; assigning a fresh one drops its
// references and sets the frame back to -1.
[[maybe_unused]] const bool kResetCache = engine::RegisterStaticReset([] { Cache() = {}; });

}  // namespace

std::vector<glm::vec2> RouteFrom(glm::vec2 truck, const std::vector<ChainStop>& chain, int current, bool towing) {
  std::vector<glm::vec2> route;
  RouteFrom(truck, chain, current, towing, route);
  return route;
}

// Take five stops with parking at 2 and 4. Going to the car with current 1 gives the truck, 1, 2;
// with current 3 it still gives the truck and 2. Towing with current 2 starts at 3 and gives the
// truck, 3, 4; with current 5 just the truck and 4 remain.
void RouteFrom(glm::vec2 truck, const std::vector<ChainStop>& chain, int current, bool towing,
               std::vector<glm::vec2>& route) {
  route.assign(1, truck);
  const int n = static_cast<int>(chain.size());
  if (n == 0) return;
  // With no parking stop in the chain, the last stop ends both legs.
  int firstParking = n - 1;
  for (int i = 0; i < n; ++i) {
    if (chain[static_cast<std::size_t>(i)].parking) {
      firstParking = i;
      break;
    }
  }
  current = std::clamp(current, 0, n);
  int from = 0, to = 0;
  if (towing) {
    to = n - 1;
    // Starting past the first parking stop keeps the car's spot out of the towing leg even if the
    // counter has not moved beyond it. The min keeps the index inside the chain once everything is
    // passed.
    from = std::min(std::max(current, firstParking + 1), to);
  } else {
    to = firstParking;
    from = std::min(current, to);
  }
  for (int i = from; i <= to; ++i) route.push_back(chain[static_cast<std::size_t>(i)].at);
}

const Guidance& ReadGuidance() {
  static const Guidance kNone;
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (!g) return kNone;
  GuidanceCache& cache = Cache();
  const std::int64_t frame = g->engine().time().frameCount();
  // The first caller in a frame fixes the values for the rest of it: a change to the mission made
  // after that shows up in the next frame. A new controller forces a reading even within the same
  // frame.
  if (cache.controller != g || cache.frame != frame) {
    cache.controller = g;
    cache.frame = frame;
    Read(g, cache.value, cache.parts, cache.chain);
  }
  return cache.value;
}

void RouteLine::LateUpdate() {
  const Guidance& guide = ReadGuidance();
  // An empty points still goes through Draw, since that is what switches the pooled objects off.
  if (guide.driving && IsDrawn(guide.route, hideWithin))
    points.assign(guide.route.begin(), guide.route.end());
  else
    points.clear();
  Draw(points);
}

bool RouteLine::IsDrawn(const std::vector<glm::vec2>& route, float within) {
  float length = 0.0f;
  // Sums the straight stretches from stop to stop, starting at the truck, so the length shrinks as
  // the truck drives on. A route of exactly within metres is still drawn.
  for (std::size_t i = 1; i < route.size(); ++i) length += glm::distance(route[i - 1], route[i]);
  return route.size() >= 2 && length >= within;
}

std::vector<glm::vec2> RouteLine::Drawn(const std::vector<glm::vec2>& route, float within) {
  if (!IsDrawn(route, within)) return {};
  return route;
}

void RouteLine::Draw(const std::vector<glm::vec2>& route) {
  // Four points need three segments and two joints. If the pool is smaller than that, the far end
  // of the route goes undrawn.
  const std::size_t n = route.size() < 2 ? 0 : route.size() - 1;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    engine::GameObject* s = segments[i].Get();
    if (!s) continue;
    const bool used = i < n;
    if (s->activeSelf() != used) s->SetActive(used);
    if (!used) continue;
    const glm::vec2 a = route[i], b = route[i + 1];
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    engine::Transform& t = s->transform();
    // Route points are world x and z but are set as local positions, so the parent of the pool has
    // to sit at the origin, unrotated and unscaled, for the ribbon to lie on the route. The y of a
    // route point is world z.
    t.set_localPosition({(a.x + b.x) * 0.5f, lift, (a.y + b.y) * 0.5f});
    // Two points that nearly coincide give no usable direction, so yaw falls back to 0, and the
    // length scale below is held above zero.
    t.set_localRotation(engine::Transform::Euler({0, length > 1e-4f ? glm::degrees(std::atan2(d.x, d.y)) : 0.0f, 0}));
    t.set_localScale({width, thickness, std::max(length, 1e-3f)});
  }
  // A joint where two segments meet, so that the ribbon turns its corners without a notch.
  const std::size_t corners = n > 1 ? n - 1 : 0;
  for (std::size_t i = 0; i < joints.size(); ++i) {
    engine::GameObject* j = joints[i].Get();
    if (!j) continue;
    const bool used = i < corners;
    if (j->activeSelf() != used) j->SetActive(used);
    if (!used) continue;
    // Joint i sits at point i + 1, which skips the truck at the start and the end of the leg.
    const glm::vec2 at = route[i + 1];
    j->transform().set_localPosition({at.x, lift, at.y});
    j->transform().set_localScale({width, thickness, width});
  }
}

}  // namespace game
