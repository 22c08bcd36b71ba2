#pragma once
// Guidance along the level's checkpoint chain, shared by the route line on the road and the
// minimap, and the route line itself.
//
// A mission has two legs: to the broken-down car, ending at the chain's first parking
// checkpoint (the spot in front of the car), and, once the car is hooked, to the yard, ending
// at its last (the bay). The route of a leg runs from the truck through the checkpoints not
// yet passed to the leg's end; a checkpoint passed drops out of it. Guidance shows only while
// the player drives: not during the call, the objective, the pause menu, the crane panel or
// after the mission has ended.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// A checkpoint of the chain on the ground (x, z).
struct ChainStop {
  glm::vec2 at{0.0f};
  bool parking = false;
};

/// The route from `truck` (x, z): the truck, then the checkpoints of the current leg from
/// index `current` (the next one to pass; the chain's size when all are passed) to the leg's
/// end. Going to the car (`towing` false) the leg ends at the first parking checkpoint; it
/// stays the end after it is passed, until the car is hooked. Towing, the leg ends at the
/// last checkpoint. Just the truck when the chain is empty.
std::vector<glm::vec2> RouteFrom(glm::vec2 truck, const std::vector<ChainStop>& chain, int current, bool towing);
/// The same route written into `route` (its buffer is kept).
void RouteFrom(glm::vec2 truck, const std::vector<ChainStop>& chain, int current, bool towing,
               std::vector<glm::vec2>& route);

/// What guidance shows this frame, read from the running mission.
struct Guidance {
  bool driving = false;          // guidance shows
  bool towing = false;           // the car is hooked: the target is the yard
  glm::vec2 truck{0.0f};         // the selected truck, x, z
  float heading = 0.0f;          // its yaw, degrees (0 north, 90 east)
  glm::vec2 target{0.0f};        // the car while going to it, the final spot while towing
  std::vector<glm::vec2> route;  // RouteFrom the truck along the level's chain
};

/// The guidance of the mission controller's level; not `driving` when there is no mission.
/// Read once a frame and kept until the next.
const Guidance& ReadGuidance();

/// The route line: a ribbon a little above the asphalt along the route, drawn from a pool of
/// flat segments and round joints (set in the scene), each segment from one point of the
/// route to the next and a joint at each corner. Hidden outside the driving phases.
class RouteLine : public engine::Behaviour {
  TT_TYPE(RouteLine)
 public:
  std::vector<engine::Ref<engine::GameObject>> segments;
  std::vector<engine::Ref<engine::GameObject>> joints;
  float width = 1.6f;       // m
  float lift = 0.12f;       // m above the ground
  float thickness = 0.03f;  // m
  /// The last metres to the target are left to the target's own marks (the spot the truck
  /// backs into, the bay): a route shorter than this is not drawn.
  float hideWithin = 25.0f;  // m

  /// The route drawn this frame (x, z); empty while hidden.
  std::vector<glm::vec2> points;

  void LateUpdate() override;

  /// `route` as drawn: all of it, or nothing once it is shorter than `within` metres.
  static std::vector<glm::vec2> Drawn(const std::vector<glm::vec2>& route, float within);
  /// Whether Drawn keeps `route`.
  static bool IsDrawn(const std::vector<glm::vec2>& route, float within);

 private:
  void Draw(const std::vector<glm::vec2>& route);
};

}  // namespace game
