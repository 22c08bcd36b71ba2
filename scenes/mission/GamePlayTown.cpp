#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/RenderComponents.h"
#include "game/mission/GateSwing.h"
#include "scenes/mission/GamePlayParts.h"
#include "scenes/mission/LevelLayouts.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitProps.h"
#include "scenes/mission/WorldKitShapes.h"

namespace scenes::mission {

using engine::MeshRenderer;

namespace {

/// Merged props are split by quarters of the town, so that the view draws only the near ones
/// while the whole town stays a few dozen draws.
constexpr float kPropCell = kGridStep * 2.0f;
/// How far off the small details are still drawn: a tree at 200 m is a dozen pixels high.
constexpr float kMarkReach = 120.0f;
constexpr float kPropReach = 200.0f;
constexpr float kFacadeReach = 250.0f;
/// The markings' height: just above the higher of the two street slabs.
constexpr float kMarkY = 0.056f;

/// The markings of one street along `axis` (0: along Z at x = `at`, 1: along X at z = `at`)
/// between two crossroads centred at `from` and `to`: a dashed centre line, edge lines and a
/// zebra crossing before each crossroads.
void StreetMarks(ShapeBatch& marks, int axis, float at, float from, float to) {
  auto place = [&](float across, float along) {
    return axis == 0 ? glm::vec3(at + across, kMarkY, along) : glm::vec3(along, kMarkY, at + across);
  };
  auto size = [&](float across, float along) { return axis == 0 ? glm::vec2(across, along) : glm::vec2(along, across); };
  const float half = kRoadWidth * 0.5f;
  const float start = from + half + 4.5f, end = to - half - 4.5f;
  for (float z = start + 1.5f; z + 1.5f <= end; z += 7.0f) marks.Flat(colors::kMarking, place(0, z + 1.5f), size(0.18f, 3.0f));
  for (float side : {-1.0f, 1.0f}) {
    marks.Flat(colors::kMarking, place(side * (half - 0.5f), (start + end) * 0.5f), size(0.14f, end - start));
  }
  for (float edge : {from + half + 2.0f, to - half - 2.0f}) {
    for (int k = 0; k < 6; ++k) {
      marks.Flat(colors::kMarking, place(-half + 1.0f + static_cast<float>(k) * 2.0f, edge), size(0.9f, 3.0f));
    }
  }
}

void BuildStreets(engine::Scene& scene, engine::Transform& town) {
  engine::GameObject& streets = Empty(scene, &town, "Streets", {0, 0, 0});
  const float length = kGridMax - kGridMin + kRoadWidth;
  int i = 0;
  for (float g = kGridMin; g <= kGridMax + 0.5f; g += kGridStep, ++i) {
    Textured(Solid(scene, &streets.transform(), "StreetNS_" + std::to_string(i), {g, 0.02f, 0},
                   {kRoadWidth, 0.04f, length}, colors::kAsphalt),
             "asphalt");
    Textured(Solid(scene, &streets.transform(), "StreetEW_" + std::to_string(i), {0, 0.025f, g},
                   {length, 0.04f, kRoadWidth}, colors::kAsphalt),
             "asphalt");
  }
  // The street from the grid up to the yard.
  const float yardStreetLength = kYardGateZ - kGridMax;
  Textured(Solid(scene, &streets.transform(), "YardStreet", {0, 0.02f, kGridMax + yardStreetLength * 0.5f},
                 {kRoadWidth, 0.04f, yardStreetLength}, colors::kAsphalt),
           "asphalt");

  ShapeBatch marks(kPropCell);
  for (float g = kGridMin; g <= kGridMax + 0.5f; g += kGridStep) {
    for (float from = kGridMin; from + kGridStep <= kGridMax + 0.5f; from += kGridStep) {
      StreetMarks(marks, 0, g, from, from + kGridStep);
      StreetMarks(marks, 1, g, from, from + kGridStep);
    }
  }
  // The yard street's centre line, up to the gateway.
  for (float z = kGridMax + kRoadWidth * 0.5f + 3.0f; z + 3.0f < kYardGateZ - 2.0f; z += 7.0f) {
    marks.Flat(colors::kMarking, {0, kMarkY, z + 1.5f}, {0.18f, 3.0f});
  }
  marks.Emit(scene, &streets.transform(), "Markings", false, kMarkReach);
}

/// Trees and lamp posts along the four sides of the pavement of the block centred at `centre`.
void StreetFurniture(ShapeBatch& props, glm::vec2 centre, int seed) {
  const float edge = (kGridStep - kRoadWidth) * 0.5f;
  constexpr float kTop = 0.12f;  // the pavement's top
  const glm::vec3 outward[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  int n = seed;
  for (const glm::vec3& out : outward) {
    const glm::vec3 along(out.z, 0, out.x);
    const glm::vec3 mid(centre.x, kTop, centre.y);
    for (float a : {-33.0f, 33.0f}) LampPost(props, mid + out * (edge - 1.0f) + along * a, out);
    for (float a : {-18.0f, 18.0f}) Tree(props, mid + out * (edge - 3.2f) + along * a, n++);
  }
}

/// A ring of trees on the grass round the town, clear of the yard and its street.
void OuterTrees(ShapeBatch& props) {
  const float ring = kGridMax + kRoadWidth * 0.5f + 10.0f;
  int n = 0;
  for (float a = -ring; a <= ring; a += 30.0f) {
    const float jitter = static_cast<float>((n * 7) % 5) - 2.0f;
    for (glm::vec2 p : {glm::vec2(a, -ring - jitter), glm::vec2(-ring + jitter, a), glm::vec2(ring + jitter, a),
                        glm::vec2(a, ring + jitter)}) {
      const bool byYard = p.y > kGridMax && std::fabs(p.x) < kYardHalfWidth + 8.0f;
      if (!byYard) Tree(props, {p.x, 0, p.y}, n);
      ++n;
    }
  }
}

void BuildTownProps(engine::Scene& scene, engine::Transform& town) {
  ShapeBatch props(kPropCell);
  int n = 0;
  for (float cx = kGridMin + kGridStep * 0.5f; cx < kGridMax; cx += kGridStep) {
    for (float cz = kGridMin + kGridStep * 0.5f; cz < kGridMax; cz += kGridStep) StreetFurniture(props, {cx, cz}, n++);
  }
  OuterTrees(props);
  props.Emit(scene, &town, "StreetProps", true, kPropReach);
}

void BuildBlocks(engine::Scene& scene, engine::Transform& town) {
  engine::GameObject& blocks = Empty(scene, &town, "Buildings", {0, 0, 0});
  static constexpr glm::vec4 kFacades[] = {
      {0.78f, 0.70f, 0.60f, 1}, {0.60f, 0.66f, 0.74f, 1}, {0.82f, 0.80f, 0.74f, 1}, {0.70f, 0.52f, 0.45f, 1}};
  ShapeBatch fronts(kPropCell);
  int n = 0;
  for (float cx = kGridMin + kGridStep * 0.5f; cx < kGridMax; cx += kGridStep) {
    for (float cz = kGridMin + kGridStep * 0.5f; cz < kGridMax; cz += kGridStep) {
      // A pavement slab and four buildings per block, their heights varying by block.
      Tagged(Textured(Solid(scene, &blocks.transform(), "Pavement_" + std::to_string(n), {cx, 0.06f, cz},
                            {kGridStep - kRoadWidth, 0.12f, kGridStep - kRoadWidth}, colors::kPavement),
                      "concrete"),
             "Untagged", false);
      for (int k = 0; k < 4; ++k, ++n) {
        const float ox = (k % 2 == 0 ? -1.0f : 1.0f) * 22.0f, oz = (k < 2 ? -1.0f : 1.0f) * 22.0f;
        const int shade = static_cast<int>(std::fabs(cx * 7.0f + cz * 13.0f)) / 100 + k;
        const float height = 8.0f + static_cast<float>(shade % 5) * 5.0f;
        engine::GameObject& b = Solid(scene, &blocks.transform(), "Building_" + std::to_string(n),
                                      {cx + ox, height * 0.5f, cz + oz}, {30, height, 30}, kFacades[shade % 4]);
        // Warm facades are brick, the grey and cream ones concrete.
        Textured(b, shade % 4 == 0 || shade % 4 == 3 ? "brick" : "concrete");
        Tagged(b, "Hardle", false);
        const glm::vec3 sideX(ox > 0 ? 1 : -1, 0, 0), sideZ(0, 0, oz > 0 ? 1 : -1);
        BuildingFront(fronts, b.transform().localPosition(), b.transform().localScale(), sideX, sideZ, k % 2 == 0, n);
      }
    }
  }
  // Windows lie flat on the walls: they cast no shadow of their own.
  fronts.Emit(scene, &blocks.transform(), "Facades", false, kFacadeReach);
}

engine::GameObject& BuildGate(engine::Scene& scene, engine::Transform& yard, std::string name, float hingeX,
                              float openAngle) {
  engine::GameObject& door = Empty(scene, &yard, std::move(name), {hingeX, 0, kYardGateZ});
  door.AddComponent<engine::Animator>().SetBool("DoorOpen", false);
  door.AddComponent<game::GateSwing>().openAngle = openAngle;
  const float dir = hingeX < 0 ? 1.0f : -1.0f;
  engine::GameObject& leaf = Solid(scene, &door.transform(), "Leaf", {dir * kGateHalfWidth * 0.5f, 1.4f, 0},
                                   {kGateHalfWidth, 2.8f, 0.3f}, colors::kPolice);
  Tagged(leaf, "Hardle", false);
  Solid(scene, &door.transform(), "Stripe", {dir * kGateHalfWidth * 0.5f, 1.4f, -0.2f}, {kGateHalfWidth, 0.4f, 0.1f},
        colors::kMarking);
  return door;
}

/// The yard's fence over its walls, its lamps, the gate sign's lettering and the guard booth
/// beside the gateway, outside the walls and off the street.
void YardProps(engine::Scene& scene, engine::Transform& yard) {
  ShapeBatch b;
  const float depth = kYardBackZ - kYardGateZ;
  auto fence = [&](glm::vec3 from, glm::vec3 to) {
    const glm::vec3 run = to - from;
    const float length = glm::length(run);
    const float yaw = glm::degrees(std::atan2(run.x, run.z));
    const glm::vec3 mid = (from + to) * 0.5f;
    for (float y : {3.6f, 4.3f}) b.Box(colors::kFence, mid + glm::vec3(0, y, 0), {0.07f, 0.07f, length}, {0, yaw, 0});
    const int posts = static_cast<int>(length / 4.0f);
    for (int i = 0; i <= posts; ++i) {
      b.Box(colors::kFence, from + run * (static_cast<float>(i) / static_cast<float>(posts)) + glm::vec3(0, 3.75f, 0),
            {0.1f, 1.5f, 0.1f});
    }
  };
  const float w = kYardHalfWidth, gz = kYardGateZ, bz = kYardBackZ;
  fence({-w, 0, gz}, {-w, 0, bz});
  fence({w, 0, gz}, {w, 0, bz});
  fence({-w, 0, bz}, {w, 0, bz});
  fence({-w, 0, gz}, {-kGateHalfWidth - 0.7f, 0, gz});
  fence({kGateHalfWidth + 0.7f, 0, gz}, {w, 0, gz});
  for (float z : {gz + depth * 0.3f, gz + depth * 0.75f}) {
    LampPost(b, {-w + 1.0f, 0.06f, z}, {1, 0, 0});
    LampPost(b, {w - 1.0f, 0.06f, z}, {-1, 0, 0});
  }
  BlockLetters(b, colors::kMarking, "CITY IMPOUND", {0, 5.8f, gz - 0.17f}, 0.13f);
  // The booth: walls, windows on the street side, a flat roof with an overhang, a door.
  const glm::vec3 booth{-kGateHalfWidth - 5.5f, 0, gz - 3.0f};
  b.Box(colors::kConcrete, booth + glm::vec3(0, 0.15f, 0), {3.6f, 0.3f, 3.0f});
  b.Box(colors::kBooth, booth + glm::vec3(0, 1.45f, 0), {3.0f, 2.3f, 2.4f});
  b.Box(colors::kPolice, booth + glm::vec3(0, 2.75f, 0), {3.6f, 0.3f, 3.0f});
  b.Box(colors::kPolice, booth + glm::vec3(0, 2.2f, 0), {3.02f, 0.2f, 2.42f});
  b.Panel(colors::kWindow, booth + glm::vec3(1.51f, 1.6f, 0), {1.8f, 0.9f}, {1, 0, 0});
  b.Panel(colors::kWindow, booth + glm::vec3(0, 1.6f, -1.21f), {1.6f, 0.9f}, {0, 0, -1});
  b.Panel(colors::kTrim, booth + glm::vec3(-1.51f, 1.2f, 0.3f), {0.9f, 1.9f}, {-1, 0, 0});
  // A sign on posts by the street: the letters face the traffic coming up to the gate.
  const glm::vec3 board{kGateHalfWidth + 6.0f, 0, gz - 6.0f};
  for (float x : {-1.6f, 1.6f}) b.Box(colors::kSteel, board + glm::vec3(x, 1.4f, 0), {0.15f, 2.8f, 0.15f});
  b.Box(colors::kPolice, board + glm::vec3(0, 2.6f, 0), {4.0f, 1.4f, 0.12f});
  BlockLetters(b, colors::kMarking, "TOW AWAY", board + glm::vec3(0, 2.85f, -0.07f), 0.08f);
  BlockLetters(b, colors::kLaneYellow, "ZONE", board + glm::vec3(0, 2.2f, -0.07f), 0.06f);
  b.Emit(scene, &yard, "YardProps");
}

void BuildYard(engine::Scene& scene, engine::Transform& town, game::gamePlayScript& g) {
  engine::GameObject& yard = Empty(scene, &town, "ImpoundYard", {0, 0, 0});
  const float depth = kYardBackZ - kYardGateZ;
  Textured(Solid(scene, &yard.transform(), "YardGround", {0, 0.03f, kYardGateZ + depth * 0.5f},
                 {kYardHalfWidth * 2, 0.06f, depth}, colors::kAsphalt),
           "asphalt");
  auto wall = [&](const char* name, glm::vec3 at, glm::vec3 size) {
    Tagged(Textured(Solid(scene, &yard.transform(), name, at, size, colors::kSteel), "concrete"), "Hardle", false);
  };
  wall("WallWest", {-kYardHalfWidth, 1.5f, kYardGateZ + depth * 0.5f}, {0.5f, 3, depth});
  wall("WallEast", {kYardHalfWidth, 1.5f, kYardGateZ + depth * 0.5f}, {0.5f, 3, depth});
  wall("WallNorth", {0, 1.5f, kYardBackZ}, {kYardHalfWidth * 2, 3, 0.5f});
  const float side = kYardHalfWidth - kGateHalfWidth;
  wall("WallGateWest", {-(kGateHalfWidth + side * 0.5f), 1.5f, kYardGateZ}, {side, 3, 0.5f});
  wall("WallGateEast", {kGateHalfWidth + side * 0.5f, 1.5f, kYardGateZ}, {side, 3, 0.5f});
  for (int b = 0; b < kBays; ++b) {
    const Pose bay = BayPose(b);
    Solid(scene, &yard.transform(), "BayLine_" + std::to_string(b), Ground(bay.at + glm::vec2(-7, 0), 0.07f),
          {0.3f, 0.02f, 12}, colors::kMarking);
  }
  // A sign over the gateway.
  Solid(scene, &yard.transform(), "GatePostWest", {-kGateHalfWidth - 0.4f, 3, kYardGateZ}, {0.6f, 6, 0.6f},
        colors::kSteel);
  Solid(scene, &yard.transform(), "GatePostEast", {kGateHalfWidth + 0.4f, 3, kYardGateZ}, {0.6f, 6, 0.6f},
        colors::kSteel);
  Solid(scene, &yard.transform(), "GateSign", {0, 5.8f, kYardGateZ}, {kGateHalfWidth * 2 + 1.4f, 1.2f, 0.3f},
        colors::kPolice);

  YardProps(scene, yard.transform());

  // Gate leaves swing inwards (towards +z) about their hinges.
  g.PoliceDoor1 = &BuildGate(scene, yard.transform(), "PoliceDoor1", -kGateHalfWidth, -90.0f);
  g.PoliceDoor2 = &BuildGate(scene, yard.transform(), "PoliceDoor2", kGateHalfWidth, 90.0f);
}

}  // namespace

void BuildTown(engine::Scene& scene, MissionParts& parts) {
  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();

  engine::GameObject& town = scene.CreateObject("Town");
  Textured(Solid(scene, &town.transform(), "Ground", {0, 0, 0}, {80, 1, 80}, colors::kGrass, MeshRenderer::Mesh::Plane),
           "grass")
      .GetComponent<MeshRenderer>()
      ->castShadows = false;
  // What the wheels stand on: a slab whose top is the ground level under the streets.
  engine::GameObject& floor = Empty(scene, &town.transform(), "GroundCollider", {0, -0.5f, 0});
  floor.transform().set_localScale({900, 1, 900});
  Tagged(floor, "Untagged", false);
  BuildStreets(scene, town.transform());
  BuildBlocks(scene, town.transform());
  BuildYard(scene, town.transform(), *parts.controller);
  BuildTownProps(scene, town.transform());
}

}  // namespace scenes::mission
