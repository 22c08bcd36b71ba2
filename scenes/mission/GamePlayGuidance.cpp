#include "scenes/mission/GamePlayGuidance.h"

#include <algorithm>
#include <string>

#include "engine/ui/ShapeList.h"
#include "game/mission/Minimap.h"
#include "game/mission/RouteLine.h"
#include "scenes/UiKit.h"
#include "scenes/mission/LevelLayouts.h"
#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

namespace {

using game::MapArea;

constexpr float kHalfRoad = kRoadWidth * 0.5f;
constexpr float kMargin = 4.0f;

// The frame: at the top left, below the top band's counters and the hint under the clock,
// above the steering controls (the wheel of its control mode reaches 440 from the top).
constexpr float kFrameTop = 288.0f;
constexpr float kFrameLeft = 20.0f;
constexpr float kMapHeight = 128.0f;
constexpr float kMapWidth = 176.0f;
// The ground shown at once, m: the street to the next crossing and the one after.
constexpr float kViewHeight = 200.0f;
constexpr float kPadding = 6.0f;

constexpr glm::vec4 kRibbon{0.25f, 0.85f, 1.0f, 1.0f};

/// The town's streets, blocks and yard as the town builder lays them out.
template <class Map>
void TownMap(Map& map) {
  const float low = kGridMin - kHalfRoad, high = kGridMax + kHalfRoad;
  for (float g = kGridMin; g <= kGridMax + 0.5f; g += kGridStep) {
    map.roads.push_back({{g - kHalfRoad, low}, {g + kHalfRoad, high}});
    map.roads.push_back({{low, g - kHalfRoad}, {high, g + kHalfRoad}});
  }
  map.roads.push_back({{-kHalfRoad, kGridMax}, {kHalfRoad, kYardGateZ}});
  for (float cx = kGridMin + kGridStep * 0.5f; cx < kGridMax; cx += kGridStep) {
    for (float cz = kGridMin + kGridStep * 0.5f; cz < kGridMax; cz += kGridStep) {
      const float half = (kGridStep - kRoadWidth) * 0.5f;
      map.blocks.push_back({{cx - half, cz - half}, {cx + half, cz + half}});
    }
  }
  map.yard = {{-kYardHalfWidth, kYardGateZ}, {kYardHalfWidth, kYardBackZ}};
  map.world = {{low - kMargin, low - kMargin}, {high + kMargin, kYardBackZ + kMargin}};
}

}  // namespace

void BuildMinimap(engine::Scene& scene, engine::Transform& canvas, MissionParts&) {
  using namespace scenes::ui;
  const glm::vec2 inner(kMapWidth, kMapHeight);
  const glm::vec2 frame = inner + glm::vec2(2 * kPadding);

  engine::GameObject& root =
      Node(scene, canvas, "Minimap", kTopLeft, {kFrameLeft + frame.x * 0.5f, -(kFrameTop + frame.y * 0.5f)}, frame);
  auto& map = root.AddComponent<game::Minimap>();
  TownMap(map);
  map.viewSize = {kViewHeight * kMapWidth / kMapHeight, kViewHeight};
  engine::Image& panel = Panel(scene, root.transform(), "MinimapPanel", kCenter, {0, 0}, frame, palette::kPanel, 12);
  panel.raycastTarget = false;
  engine::GameObject& drawing = Node(scene, panel.transform(), "Map", kCenter, {0, 0}, inner);
  map.map = &drawing.AddComponent<engine::ShapeList>();
  map.panel = &panel.gameObject();
  panel.gameObject().SetActive(false);
}

void BuildRouteLine(engine::Scene& scene, MissionParts&) {
  std::size_t longest = 0;
  for (const LevelLayout& level : LevelLayouts()) longest = std::max(longest, level.checkpoints.size());
  engine::GameObject& root = scene.CreateObject("RouteLine");
  auto& line = root.AddComponent<game::RouteLine>();
  // One segment from the truck to each checkpoint of a leg, and a joint at each corner.
  for (std::size_t i = 0; i < longest; ++i) {
    engine::GameObject& s =
        Solid(scene, &root.transform(), "Segment_" + std::to_string(i), {0, 0, 0}, {1, 1, 1}, kRibbon);
    s.GetComponent<engine::MeshRenderer>()->castShadows = false;
    s.SetActive(false);
    line.segments.emplace_back(&s);
    engine::GameObject& j = Solid(scene, &root.transform(), "Joint_" + std::to_string(i), {0, 0, 0}, {1, 1, 1}, kRibbon,
                                  engine::MeshRenderer::Mesh::Cylinder);
    j.GetComponent<engine::MeshRenderer>()->castShadows = false;
    j.SetActive(false);
    line.joints.emplace_back(&j);
  }
}

}  // namespace scenes::mission
