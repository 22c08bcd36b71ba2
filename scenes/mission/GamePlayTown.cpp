#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/RenderComponents.h"
#include "game/mission/GateSwing.h"
#include "scenes/mission/GamePlayParts.h"
#include "scenes/mission/LevelLayouts.h"
#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

using engine::MeshRenderer;

namespace {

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
}

void BuildBlocks(engine::Scene& scene, engine::Transform& town) {
  engine::GameObject& blocks = Empty(scene, &town, "Buildings", {0, 0, 0});
  static constexpr glm::vec4 kFacades[] = {
      {0.78f, 0.70f, 0.60f, 1}, {0.60f, 0.66f, 0.74f, 1}, {0.82f, 0.80f, 0.74f, 1}, {0.70f, 0.52f, 0.45f, 1}};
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
      }
    }
  }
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
  floor.transform().localScale = {900, 1, 900};
  Tagged(floor, "Untagged", false);
  BuildStreets(scene, town.transform());
  BuildBlocks(scene, town.transform());
  BuildYard(scene, town.transform(), *parts.controller);
}

}  // namespace scenes::mission
