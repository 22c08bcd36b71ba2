/*
 * Builds the fixed body of each tow truck from boxes, panels and cylinders, and answers its name
 * and crane thickness. One table row per truck pairs a cab with a bed. TruckBody draws the common
 * chassis, then the cab, then fits the bed into the length the cab leaves free, and last adds the
 * crane's base. The order matters for the bed, as the cab's case decides where it begins.
 */
#include "scenes/mission/WorldKitTrucks.h"

#include <algorithm>

#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

namespace {

enum class Cab { Short, Aero, Sleeper, OffRoad, LongNose };
enum class Bed { Rails, Toolboxes, Lockers, RollBar, Heavy };

struct Style {
  const char* name;
  Cab cab;
  Bed bed;
  float beam;
};
// A row's position is the truck's index in all three public functions, so moving a row changes
// which truck an index means.
constexpr Style kStyles[kTruckCount] = {
    {"LIGHT TOW", Cab::Short, Bed::Rails, 1.0f},         {"TWIN BOOM", Cab::Aero, Bed::Toolboxes, 0.85f},
    {"CITY WRECKER", Cab::Sleeper, Bed::Lockers, 1.2f},  {"ALL-TERRAIN", Cab::OffRoad, Bed::RollBar, 1.1f},
    {"HEAVY WRECKER", Cab::LongNose, Bed::Heavy, 1.45f},
};

glm::vec4 Darker(glm::vec4 c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

constexpr float kFront = 3.25f;  // the front bumper's face
constexpr float kRear = -3.3f;

/// A cab box from `back` to the front face `front`, with windscreen, side windows, mirrors,
/// door lines and the grille and lights below it.
void CabBox(ShapeBatch& b, glm::vec4 paint, float back, float front, float top) {
  const float length = front - back, mid = (front + back) * 0.5f;
  // The floor stays at y 1.1 whatever the roof: a top of 2.85 gives a box 1.75 high, centred at
  // 1.975.
  b.Box(paint, {0, (1.1f + top) * 0.5f, mid}, {2.3f, top - 1.1f, length});
  // The glass stands 0.01 in front of the paint, because two surfaces in one plane would flicker.
  b.Panel(colors::kGlass, {0, top - 0.5f, front + 0.01f}, {2.0f, 0.72f}, {0, 0, 1});
  for (float side : {-1.0f, 1.0f}) {
    // Window length and setback stop growing at a cab length of 2.2, which keeps the glass near
    // the front. A cab 2.85 long gets a window 1.1 long, centred 0.77 behind its front, and plain
    // wall behind that.
    b.Panel(colors::kGlass, {side * 1.16f, top - 0.5f, front - std::min(length, 2.2f) * 0.35f},
            {std::min(length, 2.2f) * 0.5f, 0.62f}, {side, 0, 0});
    b.Box(colors::kTrim, {side * 1.16f, (1.1f + top) * 0.5f - 0.2f, front - 1.2f}, {0.02f, top - 1.6f, 0.04f});
    b.Box(colors::kTrim, {side * 1.28f, top - 0.45f, front - 0.2f}, {0.06f, 0.5f, 0.22f});
    b.Box(colors::kTrim, {side * 0.9f, 0.95f, front - 1.0f}, {0.5f, 0.08f, 0.4f});
  }
}

/// Bumper, headlights and indicators on the front face at z `front`, the grille above it.
void Face(ShapeBatch& b, float front, float lightY, bool chrome) {
  b.Box(chrome ? colors::kChrome : colors::kTrim, {0, 1.0f, front + 0.06f}, {2.4f, 0.3f, 0.16f});
  b.Box(chrome ? colors::kChrome : colors::kTrim, {0, lightY, front + 0.01f}, {1.1f, 0.4f, 0.04f});
  for (float side : {-1.0f, 1.0f}) {
    b.Box(colors::kHeadlight, {side * 0.85f, lightY, front + 0.02f}, {0.4f, 0.24f, 0.05f});
    b.Box(colors::kIndicator, {side * 1.1f, lightY, front + 0.02f}, {0.12f, 0.18f, 0.05f});
  }
}

// `top` is the height of the surface the beacon stands on, not always the cab's roof. With
// `police` the two lamps differ in colour.
void Beacon(ShapeBatch& b, float top, float z, bool police) {
  b.Box(colors::kTrim, {0, top + 0.05f, z}, {1.5f, 0.1f, 0.3f});
  b.Box(police ? colors::kTailLight : colors::kIndicator, {-0.4f, top + 0.17f, z}, {0.6f, 0.16f, 0.26f});
  b.Box(police ? glm::vec4(0.15f, 0.35f, 0.95f, 1) : colors::kIndicator, {0.4f, top + 0.17f, z}, {0.6f, 0.16f, 0.26f});
}

}  // namespace

// An index outside the table gives an empty name, while TruckBody clamps it: 7 has no name but
// draws the last truck.
const char* TruckName(int index) { return index >= 0 && index < kTruckCount ? kStyles[index].name : ""; }

float TruckBeam(int index) { return index >= 0 && index < kTruckCount ? kStyles[index].beam : 1.0f; }

void TruckBody(ShapeBatch& b, int index, glm::vec4 paint) {
  const Style& s = kStyles[std::clamp(index, 0, kTruckCount - 1)];
  // The chassis: two rails, the rear bumper with its lights, the mudguards over the wheels.
  for (float x : {-0.6f, 0.6f}) b.Box(colors::kTrim, {x, 0.85f, 0}, {0.22f, 0.32f, kFront - kRear});
  b.Box(colors::kTrim, {0, 0.8f, kRear + 0.1f}, {2.3f, 0.22f, 0.2f});
  for (float side : {-1.0f, 1.0f}) {
    b.Box(colors::kTailLight, {side * 0.9f, 1.02f, kRear + 0.01f}, {0.35f, 0.16f, 0.05f});
    for (float z : {-2.2f, 2.1f}) b.Box(colors::kTrim, {side * 1.15f, 1.2f, z}, {0.46f, 0.06f, 1.3f});
  }

  // cabBack must match the back edge given to CabBox, because the bed is measured from it. Three
  // cabs use these starting values; the sleeper and the long-nose cab replace both.
  float cabTop = 2.85f, cabBack = 0.9f;
  switch (s.cab) {
    case Cab::Short:
      CabBox(b, paint, 0.9f, 3.15f, cabTop);
      Face(b, 3.15f, 1.35f, false);
      Beacon(b, cabTop, 2.0f, false);
      break;
    case Cab::Aero:
      CabBox(b, paint, 0.9f, 3.15f, cabTop);
      Face(b, 3.15f, 1.35f, true);
      // A roof fairing and a stripe down each side.
      b.Box(paint, {0, cabTop + 0.25f, 1.6f}, {2.2f, 0.5f, 1.3f}, {-12, 0, 0});
      for (float side : {-1.0f, 1.0f}) {
        // Running from z -2.6 to 3.0, the stripe crosses both the cab and the bed, whose sides are
        // both at x 1.15.
        b.Box(colors::kMarking, {side * 1.16f, 1.35f, 0.2f}, {0.03f, 0.14f, 5.6f});
      }
      Beacon(b, cabTop, 2.5f, false);
      break;
    case Cab::Sleeper:
      cabTop = 3.05f;
      cabBack = 0.3f;
      CabBox(b, paint, 0.3f, 3.15f, cabTop);
      Face(b, 3.15f, 1.35f, true);
      b.Box(Darker(paint, 0.8f), {0, cabTop + 0.2f, 0.9f}, {2.2f, 0.4f, 1.2f});
      Beacon(b, cabTop, 2.3f, true);
      // A chrome exhaust stack behind the cab.
      b.Cylinder(colors::kChrome, {1.0f, 1.1f, 0.15f}, 0.09f, 2.4f, 8);
      break;
    case Cab::OffRoad:
      CabBox(b, paint, 0.9f, 3.15f, cabTop);
      Face(b, 3.15f, 1.35f, false);
      // A bull bar, a roof rack with four spot lights, a snorkel up the right pillar.
      for (float x : {-0.8f, 0.8f}) b.Box(colors::kChrome, {x, 1.25f, 3.45f}, {0.09f, 0.9f, 0.09f});
      b.Box(colors::kChrome, {0, 1.7f, 3.45f}, {1.8f, 0.09f, 0.09f});
      b.Box(colors::kChrome, {0, 1.15f, 3.45f}, {2.3f, 0.09f, 0.09f});
      b.Box(colors::kTrim, {0, cabTop + 0.08f, 2.0f}, {2.1f, 0.08f, 1.8f});
      for (float x : {-0.75f, -0.25f, 0.25f, 0.75f})
        b.Box(colors::kHeadlight, {x, cabTop + 0.22f, 2.85f}, {0.3f, 0.2f, 0.1f});
      b.Box(colors::kTrim, {1.25f, 2.2f, 3.0f}, {0.14f, 1.6f, 0.14f});
      // The rack is centred 0.08 above the roof and is 0.08 thick, so its top is at 0.12 and the
      // beacon stands on it.
      Beacon(b, cabTop + 0.12f, 1.4f, false);
      break;
    case Cab::LongNose:
      cabTop = 2.95f;
      cabBack = 0.2f;
      // This cab ends at 2.1, where the bonnet begins. The bonnet runs on to 3.3, so Face is given
      // 3.3 instead of the cab's front. The windscreen's lower edge, 2.09, meets the bonnet's top
      // at 2.1.
      CabBox(b, paint, 0.2f, 2.1f, cabTop);
      // The long bonnet with a chrome grille, and twin stacks.
      b.Box(paint, {0, 1.6f, 2.7f}, {2.2f, 1.0f, 1.2f});
      Face(b, 3.3f, 1.45f, true);
      b.Box(colors::kChrome, {0, 1.6f, 3.31f}, {1.2f, 0.8f, 0.03f});
      for (float x : {-1.0f, 1.0f}) b.Cylinder(colors::kChrome, {x, 1.1f, 0.05f}, 0.1f, 2.6f, 8);
      Beacon(b, cabTop, 1.2f, false);
      break;
  }

  // The bed from the cab back to the rear, and the crane's base at its back.
  const float bedFront = cabBack - 0.05f, bedLength = bedFront - kRear;
  // A gap of 0.05 stays open behind the cab. With cabBack at 0.9 the bed runs from 0.85 to -3.3,
  // so it is 4.15 long with its middle at -1.225.
  const float bedMid = (bedFront + kRear) * 0.5f;
  const glm::vec4 bedPaint = Darker(paint, 0.85f);
  // The bed's top comes to y 1.45, the height from which the rails, lockers, roll bar posts and
  // spare wheel start.
  b.Box(bedPaint, {0, 1.3f, bedMid}, {2.3f, 0.3f, bedLength});
  switch (s.bed) {
    case Bed::Rails:
      for (float side : {-1.0f, 1.0f}) b.Box(paint, {side * 1.1f, 1.6f, bedMid}, {0.1f, 0.3f, bedLength});
      break;
    case Bed::Toolboxes:
      for (float side : {-1.0f, 1.0f}) {
        b.Box(colors::kSteel, {side * 1.0f, 0.95f, -0.7f}, {0.35f, 0.45f, 1.0f});
        b.Box(colors::kChrome, {side * 1.18f, 1.0f, -0.7f}, {0.02f, 0.06f, 0.3f});
      }
      break;
    case Bed::Lockers:
      for (float side : {-1.0f, 1.0f}) {
        // On the sleeper's bed, 3.55 long, the lockers are 1.95 long and reach from z -0.25 to
        // -2.2, leaving 1.1 free at the rear.
        b.Box(bedPaint, {side * 1.0f, 1.85f, bedMid + 0.3f}, {0.3f, 0.8f, bedLength - 1.6f});
        b.Box(colors::kChrome, {side * 1.16f, 1.9f, bedMid + 0.3f}, {0.02f, 0.05f, bedLength - 2.0f});
      }
      break;
    case Bed::RollBar:
      for (float x : {-1.0f, 1.0f}) b.Box(colors::kChrome, {x, 2.0f, bedFront - 0.3f}, {0.1f, 1.1f, 0.1f});
      b.Box(colors::kChrome, {0, 2.55f, bedFront - 0.3f}, {2.1f, 0.1f, 0.1f});
      b.Cylinder(colors::kTyre, {-0.2f, 1.45f, bedMid + 0.2f}, 0.45f, 0.25f, 12);
      // The rim is 0.02 taller than the tyre, so that its top shows instead of sharing a plane
      // with the tyre's.
      b.Cylinder(colors::kRim, {-0.2f, 1.45f, bedMid + 0.2f}, 0.26f, 0.27f, 10);
      break;
    case Bed::Heavy:
      for (float side : {-1.0f, 1.0f}) {
        b.Box(Darker(paint, 0.7f), {side * 1.1f, 1.65f, bedMid}, {0.12f, 0.4f, bedLength});
        b.Box(colors::kSteel, {side * 1.25f, 0.9f, kRear + 0.6f}, {0.3f, 0.3f, 0.3f});
      }
      // Warning stripes across the back.
      for (int k = 0; k < 6; ++k) {
        // Six stripes of 0.385 make 2.31, which covers the bed's width of 2.3. Their centres run
        // from -0.96 to 0.965.
        b.Box(k % 2 == 0 ? colors::kLaneYellow : colors::kTrim,
              {-0.96f + static_cast<float>(k) * 0.385f, 1.3f, kRear - 0.02f}, {0.385f, 0.3f, 0.03f});
      }
      break;
  }
  // Only the width follows the beam factor, from 0.85 to 1.45 across the trucks.
  b.Box(colors::kTrim, {0, 1.5f, -2.6f}, {1.0f * s.beam, 0.3f, 0.9f});
  b.Box(colors::kSteel, {0, 0.95f, -3.4f}, {1.4f, 0.2f, 0.3f});
}

}  // namespace scenes::mission
