#include "game/mission/Minimap.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "game/mission/RouteLine.h"

namespace game {

TT_REGISTER(Minimap, engine::Behaviour, t) {
  t.field("panel", &Minimap::panel)
      .field("map", &Minimap::map)
      .field("shown", &Minimap::shown)
      .field("truckHeading", &Minimap::truckHeading);
}

namespace {
// Marker sizes in metres of the ground, so that they turn without changing shape.
constexpr float kTruckLength = 22.0f;
constexpr float kTruckWidth = 15.0f;
// In canvas units.
constexpr float kRouteWidth = 3.0f;
constexpr float kStopDot = 6.0f;
constexpr float kTargetDot = 13.0f;
constexpr float kOutline = 2.5f;
// A pinned target stays this far inside the map's edge, in the map's unit square.
constexpr float kEdgeInset = 0.04f;
const glm::vec4 kDark{0.05f, 0.06f, 0.09f, 1.0f};

bool Inside(glm::vec2 p) { return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }

/// The part of the segment from `a` to `b` inside the unit square (Liang-Barsky); false when
/// none of it is.
bool ClipToSquare(glm::vec2& a, glm::vec2& b) {
  const glm::vec2 d = b - a;
  float t0 = 0.0f, t1 = 1.0f;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x, 1.0f - a.x, a.y, 1.0f - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  b = a + d * t1;
  a = a + d * t0;
  return true;
}

}  // namespace

glm::vec2 Minimap::ToMap(glm::vec2 ground) const {
  const glm::vec2 span = glm::max(view.max - view.min, glm::vec2(1e-3f));
  return (ground - view.min) / span;
}

glm::vec2 Minimap::ToGround(glm::vec2 onMap) const { return view.min + onMap * (view.max - view.min); }

void Minimap::Frame(glm::vec2 truck) {
  // Centred on the truck, moved back inside the level's ground near its edges.
  const glm::vec2 size = glm::min(viewSize, world.max - world.min);
  const glm::vec2 lo = glm::clamp(truck - size * 0.5f, world.min, world.max - size);
  view = {lo, lo + size};
}

void Minimap::DrawTown() {
  engine::ShapeList& s = *map;
  s.Clear();
  s.AddRect({0, 0}, {1, 1}, groundColor, 6.0f);
  auto area = [&](const MapArea& a, glm::vec4 color, float radius) {
    const glm::vec2 lo = glm::max(ToMap(a.min), glm::vec2(0.0f)), hi = glm::min(ToMap(a.max), glm::vec2(1.0f));
    if (lo.x < hi.x && lo.y < hi.y) s.AddRect(lo, hi, color, radius);
  };
  for (const MapArea& b : blocks) area(b, blockColor, 1.5f);
  area(yard, yardColor, 1.5f);
  for (const MapArea& r : roads) area(r, roadColor, 0.0f);
}

void Minimap::DrawMarkers() {
  engine::ShapeList& s = *map;
  for (std::size_t i = 1; i < route.size(); ++i) {
    glm::vec2 a = route[i - 1], b = route[i];
    if (ClipToSquare(a, b)) s.AddLine(a, b, kRouteWidth, routeColor);
  }
  // The checkpoints still to pass; the leg's end is the target's spot.
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    if (!Inside(route[i])) continue;
    s.AddDot(route[i], kStopDot + kOutline, kDark, (kStopDot + kOutline) * 0.5f);
    s.AddDot(route[i], kStopDot, routeColor, kStopDot * 0.5f);
  }
  if (target != Target::None) {
    const glm::vec4 c = target == Target::Car ? carColor : destinationColor;
    s.AddDot(targetMarker, kTargetDot + 2 * kOutline, kDark, kTargetDot * 0.5f + kOutline);
    s.AddDot(targetMarker, kTargetDot, c, kTargetDot * 0.5f);
  }
  // The truck: an arrowhead pointing where it faces, drawn in ground metres about its centre.
  const float r = glm::radians(truckHeading);
  const glm::vec2 ahead(std::sin(r), std::cos(r)), right(std::cos(r), -std::sin(r));
  const glm::vec2 span = glm::max(view.max - view.min, glm::vec2(1e-3f));
  auto offset = [&](float along, float across) { return truckMarker + (ahead * along + right * across) / span; };
  const glm::vec2 tip = offset(kTruckLength * 0.55f, 0), back = offset(-kTruckLength * 0.2f, 0);
  const glm::vec2 left = offset(-kTruckLength * 0.45f, -kTruckWidth * 0.5f);
  const glm::vec2 rightCorner = offset(-kTruckLength * 0.45f, kTruckWidth * 0.5f);
  for (auto [a, b] : {std::pair{tip, left}, {left, back}, {back, rightCorner}, {rightCorner, tip}}) {
    s.AddLine(a, b, kOutline * 1.6f, kDark);
  }
  s.AddTriangle(tip, left, back, truckColor);
  s.AddTriangle(tip, back, rightCorner, truckColor);
  // Its edges smoothed.
  for (auto [a, b] : {std::pair{tip, left}, {left, back}, {back, rightCorner}, {rightCorner, tip}}) {
    s.AddLine(a, b, 1.0f, truckColor);
  }
}

void Minimap::LateUpdate() {
  const Guidance& guide = ReadGuidance();
  shown = guide.driving;
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
  if (!shown || !map) {
    target = Target::None;
    route.clear();
    return;
  }
  Frame(guide.truck);
  truckMarker = ToMap(guide.truck);
  truckHeading = guide.heading;
  target = guide.towing ? Target::Destination : Target::Car;
  // A target beyond the map's edge sits on the edge, on the line from the truck to it.
  targetMarker = ToMap(guide.target);
  if (!Inside(targetMarker)) {
    glm::vec2 from = glm::clamp(truckMarker, glm::vec2(0.0f), glm::vec2(1.0f)), to = targetMarker;
    if (ClipToSquare(from, to)) targetMarker = to;
    targetMarker = glm::clamp(targetMarker, glm::vec2(kEdgeInset), glm::vec2(1.0f - kEdgeInset));
  }
  route.clear();
  for (const glm::vec2& p : guide.route) route.push_back(ToMap(p));
  DrawTown();
  DrawMarkers();
}

}  // namespace game
