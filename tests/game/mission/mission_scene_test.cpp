// The mission scene as built: every per-level list has an entry per level, and the level table
// describes drivable content. (tests/game/scene_references_test.cpp checks the reference fields
// of every scene.)

#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "game/mission/gameComplete_Fail.h"
#include "scenes/mission/LevelLayouts.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// Checks that the built mission scene and the layouts behind it cover all 20 levels. The scene
// tests boot level 1 once and walk the controller's lists, which run parallel: entry i of each
// belongs to level i + 1. The layout test needs no scene and reads the route data directly.
TEST_F(MissionTest, MissionSceneHasAnEntryPerLevel) {
  Boot(1);
  for (const auto* list :
       {&g().levels, &g().FirstParkingObj, &g().FinalParkingObj, &g().ConnectVehiclesObj, &g().ArrowFollowParentObj}) {
    EXPECT_EQ(list->size(), 20u);
  }
  EXPECT_EQ(g().levelPos.size(), 20u);
  EXPECT_EQ(g().CivilianCamPos.size(), 20u);
  EXPECT_EQ(vehicleManagerScript::instance->playerCars.size(), 5u);
  EXPECT_GE(order().conversation.size(), 3u);
  // Each line of the conversation needs a recording from both callers, so neither list may be
  // shorter than the text.
  EXPECT_GE(order().audioConvoLady.size(), order().conversation.size());
  EXPECT_GE(order().audioConvoMan.size(), order().conversation.size());
}

TEST_F(MissionTest, EveryLevelHasACarAChainAndSpots) {
  Boot(1);
  std::set<std::string> names;
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::size_t i = static_cast<std::size_t>(level - 1);
    const std::string& car = g().ConnectVehiclesObj[i]->name;
    EXPECT_TRUE(car == "YellowCompact" || car == "WhiteSedan" || car == "RedHybrid") << car;
    names.insert(car);
    engine::Transform& chain = g().ArrowFollowParentObj[i]->transform();
    ASSERT_GE(chain.childCount(), 3);
    // The trigger of a checkpoint is its third child. On the last one it must carry the parking
    // tag, since the chain ends at the final spot.
    EXPECT_EQ(chain.GetChild(chain.childCount() - 1)->GetChild(2)->gameObject().tag, "ParkingCheckPoint");
    EXPECT_EQ(g().FirstParkingObj[i]->transform().Find("Zone")->gameObject().tag, "startPosition");
    EXPECT_EQ(g().FinalParkingObj[i]->transform().Find("Zone")->gameObject().tag, "endPosition");
    EXPECT_NE(g().FirstParkingObj[i]->transform().parent(), &g().levels[i]->transform());
  }
  // The set drops repeats, so a size of 3 means that each car model appears in at least one level.
  EXPECT_EQ(names.size(), 3u);
}

TEST(LevelLayouts, RoutesRunAlongTheStreets) {
  using namespace scenes::mission;
  const auto& levels = LevelLayouts();
  ASSERT_EQ(levels.size(), 20u);
  auto onStreet = [](glm::vec2 p) {
    // The remainder is the signed distance to the nearest grid line, so points just below and just
    // above a line both pass. With a step of 50, 149.9995 gives -0.0005.
    auto grid = [](float v) { return std::fabs(std::remainder(v, kGridStep)) < 1e-3f; };
    // One coordinate on the grid is enough: the point then lies on a street and may be anywhere
    // along it.
    return grid(p.x) || grid(p.y);
  };
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelLayout& l = levels[i];
    EXPECT_TRUE(onStreet(l.start.at));
    EXPECT_TRUE(onStreet(l.carOnRoad.at));
    for (glm::vec2 p : l.toCar) EXPECT_TRUE(onStreet(p));
    for (glm::vec2 p : l.toYard) EXPECT_TRUE(onStreet(p));
    EXPECT_GE(l.bay, 0);
    EXPECT_LT(l.bay, kBays);
    const auto chain = Chain(l);
    int parking = 0;
    for (const auto& c : chain) parking += c.parking ? 1 : 0;
    // Two parking stops for each route, the first spot and the final one, and the final one must
    // close the chain.
    EXPECT_EQ(parking, 2);
    EXPECT_TRUE(chain.back().parking);
  }
}

}  // namespace
}  // namespace game::mission_test
