#pragma once
// The content of the twenty missions: where the truck starts, which broken-down car waits
// where, the route its checkpoints mark and the bay of the impound yard it is towed to. The
// table is the one place level content comes from; the "GamePlay" builder turns it into
// placeholder geometry on the town map below. A reader of layout files can replace
// LevelLayouts() without touching the builder.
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

struct LevelLayout {
  Pose start;                     // the truck's start
  std::string car;                // "YellowCompact", "WhiteSedan" or "RedHybrid"
  Pose carOnRoad;                 // the car's spot on the street's centre line and its heading
  std::vector<glm::vec2> toCar;   // route corners from the start to the car
  std::vector<glm::vec2> toYard;  // route corners from the car to the street up to the yard
  int bay;                        // the yard bay of the final spot, 0 to kBays - 1
};

/// The twenty levels; level k is entry k - 1.
const std::vector<LevelLayout>& LevelLayouts();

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
inline constexpr float kDoorCheckZ = 222.0f;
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
/// The car's pose in its lane.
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
struct Checkpoint {
  glm::vec2 at;
  bool parking;
};
std::vector<Checkpoint> Chain(const LevelLayout& level);
/// A point at x, z on the ground, lifted by `y`.
inline glm::vec3 Ground(glm::vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }

}  // namespace scenes::mission
