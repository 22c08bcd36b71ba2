#pragma once
// Minimap: the level seen from above in a corner of the HUD, north up: the roads and blocks
// of the town and the impound yard (set in the scene from the level's data), the route still
// to drive, the target (the broken-down car while going to it, the yard's bay while towing)
// and the truck as an arrow turned with its heading. The map shows `viewSize` metres of the
// ground around the truck, kept inside the town; a target beyond its edge is pinned to the
// edge in its direction. It is drawn as the shapes of a ShapeList and shows only while the
// player drives (see RouteLine.h).

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/ShapeList.h"

namespace game {

/// An area of the ground from `min` to `max` (x, z), in metres.
struct MapArea {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
};

class Minimap : public engine::Behaviour {
  TT_TYPE(Minimap)
 public:
  enum class Target { None, Car, Destination };

  // ---- set in the scene ----
  engine::Ref<engine::GameObject> panel;  // the map's frame, shown while driving
  engine::Ref<engine::ShapeList> map;     // the drawing, in the frame
  MapArea world;                          // the whole ground of the level
  glm::vec2 viewSize{250.0f, 220.0f};     // the ground the map shows at once, m
  std::vector<MapArea> blocks;            // the town's blocks
  std::vector<MapArea> roads;             // its streets
  MapArea yard;                           // the impound yard

  /// Colours of the drawing.
  glm::vec4 groundColor{0.30f, 0.45f, 0.27f, 1.0f};
  glm::vec4 blockColor{0.62f, 0.58f, 0.52f, 1.0f};
  glm::vec4 roadColor{0.16f, 0.17f, 0.20f, 1.0f};
  glm::vec4 yardColor{0.20f, 0.28f, 0.50f, 1.0f};
  glm::vec4 routeColor{0.25f, 0.85f, 1.0f, 1.0f};
  glm::vec4 carColor{1.0f, 0.80f, 0.10f, 1.0f};
  glm::vec4 destinationColor{0.25f, 0.95f, 0.35f, 1.0f};
  glm::vec4 truckColor{1.0f, 1.0f, 1.0f, 1.0f};

  // ---- what the map shows this frame, in the map's unit square (0, 0 south-west) ----
  bool shown = false;
  MapArea view;  // the ground shown, within `world`
  glm::vec2 truckMarker{0.0f};
  float truckHeading = 0.0f;     // degrees, 0 north, 90 east
  glm::vec2 targetMarker{0.0f};  // pinned inside the map
  Target target = Target::None;
  std::vector<glm::vec2> route;  // from the truck to the leg's end (before clipping to the map)

  /// A ground point (x, z) in the map's unit square (outside it beyond the view).
  glm::vec2 ToMap(glm::vec2 ground) const;
  /// A point of the map's unit square on the ground.
  glm::vec2 ToGround(glm::vec2 onMap) const;

  void LateUpdate() override;

 private:
  void Frame(glm::vec2 truck);
  void DrawTown();
  void DrawMarkers();
};

}  // namespace game
