#pragma once
// The content of the twenty missions: where the truck starts, which broken-down car waits
// where, the route its checkpoints mark, the two parking spots, the gates' area, the caller
// camera and the obstacles. It is read from the layout files "levelNN.json" in the folder
// "levels" of the assets folder (the setting "assetsDir"); the "GamePlay" builder turns it
// into geometry and colliders on the town map below. LevelLayoutFile.h has the file format.
//
// Map: a town grid of streets every 100 m from -200 to 200 along both axes (x east, z north),
// 12 m wide; the police impound yard lies north of the grid, behind a pair of gates on the
// street x = 0. Yaw is in degrees about +Y: 0 faces north (+z), 90 east (+x).

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace scenes::mission {

struct Pose {
  glm::vec2 at;  // x, z in metres
  float yaw;     // degrees
};

/// A checkpoint of the chain; `parking` marks a "ParkingCheckPoint".
struct Checkpoint {
  glm::vec2 at;
  bool parking;
};

/// Something a careless driver hits, tagged "Hardle": a box of `size` (across, up, along its
/// yaw) standing on the ground at `at`.
struct Obstacle {
  std::string kind;  // "wall", "barrier", "parkedVehicle" or "pole"
  glm::vec2 at;
  float yaw;
  glm::vec3 size;
};

struct LevelLayout {
  Pose start;                     // the truck's start
  std::string car;                // "YellowCompact", "WhiteSedan" or "RedHybrid"
  Pose carOnRoad;                 // the car's spot on the street's centre line and its heading
  std::vector<glm::vec2> toCar;   // route corners from the start to the car
  std::vector<glm::vec2> toYard;  // route corners from the car to the street up to the yard
  int bay = 0;                    // the yard bay of the final spot, 0 to kBays - 1
  // ---- placed content ----
  Pose carAt;                     // the car in its lane
  Pose firstSpot;                 // the "startPosition" zone: in front of the car, facing as it does
  Pose finalSpot;                 // the "endPosition" zone
  glm::vec3 spotSize{3.8f, 2.0f, 8.0f};       // both zones: across, up, along, m
  std::vector<Checkpoint> checkpoints;        // the chain in order
  glm::vec2 doorCheckAt{0.0f, 230.0f};        // the area that opens the gates while the
  glm::vec3 doorCheckSize{16.0f, 3.0f, 32.0f};  // truck stands in it, before and through them
  glm::vec3 callerCamera{0.0f};               // the caller camera's position, m
  glm::vec3 callerCameraLookAt{0.0f, 0.0f, 1.0f};
  std::vector<Obstacle> obstacles;
};

/// The twenty levels; level k is entry k - 1. Read once from the layout files in the folder
/// "levels" of the assets folder of the running engine's settings ("assetsDir"); a missing or
/// broken file is logged as an error and leaves the list empty. Main thread only.
const std::vector<LevelLayout>& LevelLayouts();
/// Forgets the levels read, so that the next LevelLayouts() reads the files again.
void ForgetLevelLayouts();

// ---- the map ----
inline constexpr float kGridMin = -200.0f;
inline constexpr float kGridMax = 200.0f;
inline constexpr float kGridStep = 100.0f;
inline constexpr float kRoadWidth = 12.0f;
/// Cars stand this far right of the centre line, in their lane.
inline constexpr float kLaneOffset = 3.0f;
/// The first spot lies this far in front of the car's centre.
inline constexpr float kSpotAhead = 7.5f;
/// The yard: its street, gates, the area before them and its bays.
inline constexpr float kYardGateZ = 232.0f;
inline constexpr float kGateHalfWidth = 8.0f;
inline constexpr float kYardBackZ = 300.0f;
inline constexpr float kYardHalfWidth = 46.0f;
inline constexpr float kBayZ = 284.0f;
inline constexpr int kBays = 5;
/// The checkpoints every route ends with: the street's end before the yard and the gateway.
inline constexpr glm::vec2 kYardStreet{0.0f, 200.0f};
inline constexpr glm::vec2 kYardGateway{0.0f, 246.0f};

// ---- derived geometry ----
/// The unit vector a yaw faces, in x, z.
glm::vec2 Facing(float yaw);
/// The unit vector to the right of a yaw.
glm::vec2 RightOf(float yaw);
/// The car's pose in its lane (as the layout places it).
Pose CarPose(const LevelLayout& level);
/// The first parking spot: in front of the car, facing as the car does, so that the truck
/// reverses up to the car's front.
Pose FirstSpot(const LevelLayout& level);
/// Where the caller stands: on the pavement beside the car.
glm::vec2 CallerSpot(const LevelLayout& level);
/// The final spot: bay `bay` of the yard, facing north.
Pose BayPose(int bay);
/// The checkpoint chain in order: route to the car, the first spot (a parking checkpoint),
/// route to the yard, the yard street and gateway, the bay (a parking checkpoint).
std::vector<Checkpoint> Chain(const LevelLayout& level);
/// A point at x, z on the ground, lifted by `y`.
inline glm::vec3 Ground(glm::vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }

}  // namespace scenes::mission
