/*
 * Turns the level layouts into scene objects, one root per layout, and records them in the
 * controller's lists. Each pass of the loop appends one entry to each list, so an index picks the
 * same level in all of them. Parking spots, checkpoints, obstacles and the door area are told
 * apart by their tags. Both parking spots and the checkpoints after the first start inactive,
 * while the level roots are left active here.
 */
#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"
#include "scenes/mission/GamePlayGuidance.h"
#include "scenes/mission/GamePlayParts.h"
#include "scenes/mission/LevelLayouts.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitProps.h"

namespace scenes::mission {

using engine::MeshRenderer;

namespace {

// Another name falls through to the red of RedHybrid, so a new car needs its own case here to get
// its own colour.
glm::vec4 CarColor(const std::string& name) {
  if (name == "YellowCompact") return {0.98f, 0.80f, 0.10f, 1};
  if (name == "WhiteSedan") return {0.94f, 0.94f, 0.92f, 1};
  return {0.80f, 0.12f, 0.12f, 1};  // RedHybrid
}

/// A car model facing +z (WorldKitProps). Compact cars are shorter.
void CarModel(engine::Scene& scene, engine::Transform& car, const std::string& name) {
  CarShape(scene, car, CarColor(name), name == "YellowCompact" ? 3.8f : 4.6f);
}

// Makes a parking spot as an unscaled parent with two children, a thin painted marking and a
// tagged zone. The caller keeps the returned parent, so switching it on or off takes marking and
// zone together.
engine::GameObject& Spot(engine::Scene& scene, engine::Transform* parent, std::string name, Pose pose, glm::vec3 size,
                         glm::vec4 color, const char* tag) {
  engine::GameObject& spot = Empty(scene, parent, std::move(name), Ground(pose.at, 0.08f), pose.yaw);
  auto& decal = Solid(scene, &spot.transform(), "Marking", {0, 0, 0}, {size.x, 0.04f, size.z}, color);
  decal.GetComponent<MeshRenderer>()->decal = true;
  // The zone the truck stands in.
  engine::GameObject& zone = Empty(scene, &spot.transform(), "Zone", {0, size.y * 0.5f, 0});
  // The scale goes on the zone and not on the spot, or it would stretch the marking too. Raising
  // the centre by half the height rests the zone on the spot: a height of 4 puts the centre at 2.
  zone.transform().set_localScale(size);
  Tagged(zone, tag, true);
  return spot;
}

// Adds the checkpoints in the order of Chain(level), so child order is driving order. Both kinds
// share one counter: a parking checkpoint in third place is named ParkingCheckPoint_2.
void Checkpoints(engine::Scene& scene, engine::GameObject& chain, const LevelLayout& level) {
  int k = 0;
  for (const Checkpoint& c : Chain(level)) {
    const std::string name = (c.parking ? "ParkingCheckPoint_" : "CheckPoint_") + std::to_string(k);
    engine::GameObject& cp = Empty(scene, &chain.transform(), name, Ground(c.at, 0.1f));
    auto& ring = Solid(scene, &cp.transform(), "Ring", {0, 0, 0}, {7, 0.05f, 7}, colors::kCheckpoint,
                       MeshRenderer::Mesh::Cylinder);
    ring.GetComponent<MeshRenderer>()->decal = true;
    Solid(scene, &cp.transform(), "Beacon", {0, 3, 0}, {0.5f, 6, 0.5f}, colors::kCheckpoint,
          MeshRenderer::Mesh::Cylinder);
    // Centred at 2 and 4 high, the zone reaches from the checkpoint's base to 4 above it, over the
    // ring's width of 7.
    engine::GameObject& zone = Empty(scene, &cp.transform(), "Zone", {0, 2, 0});
    zone.transform().set_localScale({7, 4, 7});
    Tagged(zone, c.parking ? "ParkingCheckPoint" : "CheckPoint", true);
    // Just the first checkpoint starts active; the later ones are built but hidden.
    cp.SetActive(k == 0);
    ++k;
  }
}

/// The level's obstacles, each a solid tagged "Hardle", and a warning cone behind the car.
void Obstacles(engine::Scene& scene, engine::Transform& root, const LevelLayout& level) {
  const Pose car = CarPose(level);
  // Subtracting the facing direction puts the cone behind: a car at z = 10 facing +z gets it at z
  // = 5.5. The height 0.4 is half the cone's 0.8, so it stands on the ground.
  engine::GameObject& cone = Solid(scene, &root, "Cone", Ground(car.at - Facing(car.yaw) * 4.5f, 0.4f),
                                   {0.45f, 0.8f, 0.45f}, colors::kCone, MeshRenderer::Mesh::Cylinder);
  Tagged(cone, "Hardle", false);
  int n = 0;
  for (const Obstacle& o : level.obstacles) {
    // These defaults hold for a kind without a case below, which becomes a steel cube; a pole
    // stays steel and changes just its mesh.
    glm::vec4 color = colors::kSteel;
    MeshRenderer::Mesh mesh = MeshRenderer::Mesh::Cube;
    if (o.kind == "barrier") color = colors::kCone;
    if (o.kind == "parkedVehicle") color = {0.30f, 0.42f, 0.62f, 1};
    if (o.kind == "pole") mesh = MeshRenderer::Mesh::Cylinder;
    engine::GameObject& obstacle = Solid(scene, &root, "Obstacle_" + std::to_string(n++),
                                         Ground(o.at, o.size.y * 0.5f), o.size, color, mesh, o.yaw);
    Tagged(obstacle, "Hardle", false);
  }
}

/// The area before the gates that opens them while the truck stands in it.
void DoorCheckArea(engine::Scene& scene, engine::Transform& root, const LevelLayout& level) {
  // No yaw is given, so the layout's size runs along the root's axes.
  engine::GameObject& area = Empty(scene, &root, "DoorCheck", Ground(level.doorCheckAt, level.doorCheckSize.y * 0.5f));
  area.transform().set_localScale(level.doorCheckSize);
  Tagged(area, "DoorCheck", true);
}

}  // namespace

void BuildLevels(engine::Scene& scene, MissionParts& parts) {
  game::gamePlayScript& g = *parts.controller;
  engine::GameObject& all = scene.CreateObject("Levels");
  const auto& layouts = LevelLayouts();
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const LevelLayout& level = layouts[i];
    const std::string n = std::to_string(i);
    // The root sits at its parent's origin, so layout positions can be used unchanged for its
    // children.
    engine::GameObject& root = Empty(scene, &all.transform(), "levels_" + n, {0, 0, 0});
    g.levels.emplace_back(&root);

    g.levelPos.emplace_back(
        &Empty(scene, &root.transform(), "levelPos_" + n, Ground(level.start.at), level.start.yaw).transform());

    const Pose carPose = CarPose(level);
    engine::GameObject& car = Empty(scene, &root.transform(), level.car, Ground(carPose.at), carPose.yaw);
    CarModel(scene, car.transform(), level.car);
    g.ConnectVehiclesObj.emplace_back(&car);

    const glm::vec2 callerAt = CallerSpot(level);
    engine::GameObject& caller = Empty(scene, &root.transform(), "Caller", Ground(callerAt, 0.12f), carPose.yaw);
    Person(scene, caller.transform(), {0.65f, 0.25f, 0.55f, 1}, true);

    // The caller camera, as the layout poses it.
    engine::GameObject& cam = Empty(scene, &root.transform(), "CivilianCamPos_" + n, level.callerCamera);
    // Turns the camera from the position set just above, so the position has to come first.
    cam.transform().LookAt(level.callerCameraLookAt);
    g.CivilianCamPos.emplace_back(&cam.transform());

    engine::GameObject& firstGroup = Empty(scene, &root.transform(), "FirstParkingGroup", {0, 0, 0});
    engine::GameObject& first = Spot(scene, &firstGroup.transform(), "FirstParkingObj_" + n, FirstSpot(level),
                                     level.spotSize, colors::kSpotStart, "startPosition");
    first.SetActive(false);
    g.FirstParkingObj.emplace_back(&first);

    engine::GameObject& final =
        Spot(scene, &root.transform(), "FinalParkingObj_" + n, level.finalSpot, level.spotSize, colors::kSpotEnd, "endPosition");
    final.SetActive(false);
    g.FinalParkingObj.emplace_back(&final);

    // The chain's parent stays active, since Checkpoints hides the single checkpoints instead.
    engine::GameObject& chain = Empty(scene, &root.transform(), "ArrowFollowParentObj_" + n, {0, 0, 0});
    Checkpoints(scene, chain, level);
    g.ArrowFollowParentObj.emplace_back(&chain);

    Obstacles(scene, root.transform(), level);
    DoorCheckArea(scene, root.transform(), level);
  }
  // Called once after the loop, as the ribbon is not built per level.
  BuildRouteLine(scene, parts);
}

}  // namespace scenes::mission
