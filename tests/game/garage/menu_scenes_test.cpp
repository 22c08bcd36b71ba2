// The menu scenes as their builders make them: they run without errors, the garage holds the
// five trucks in garage order, and the level grid holds twenty levels with their label at child
// index 1. (tests/game/scene_references_test.cpp checks the reference fields of every scene.)

#include <gtest/gtest.h>

#include "game/garage/carSelectionScript.h"
#include "game/garage/levelSelectionScript.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

class MenuScenes : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuScenes, RunWithoutErrors) {
  Boot(GetParam());
  Frames(10);
  // The promotions ask for their descriptors; the scripted web answers no address it was not
  // given, which they log as the download error it is.
  for (const auto& line : host.AllLogLines()) {
    if (line.text.find(": WWW error: ") != std::string::npos) continue;
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(All, MenuScenes, ::testing::Values("Main", "VehicleSelection", "LevelSelection"));

TEST_F(AppTest, GarageShowsFiveTrucksWithAPriceEach) {
  Boot("VehicleSelection");
  Frames(1);
  auto& g = Get<carSelectionScript>();
  ASSERT_EQ(g.carList.size(), 5u);
  EXPECT_EQ(g.CarPrices.size(), 5u);
  for (std::size_t i = 1; i < g.CarPrices.size(); ++i) EXPECT_GT(g.CarPrices[i], g.CarPrices[i - 1]) << i;
  const char* order[] = {"Rookie", "CityHook", "Wrecker", "Ranger", "Titan"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(g.carList[i]->name, order[i]);
}

TEST_F(AppTest, LevelGridHoldsTwentyLevels) {
  Boot("LevelSelection");
  auto& s = Get<levelSelectionScript>();
  ASSERT_EQ(s.levels.size(), 20u);
  EXPECT_EQ(s.locks.size(), 20u);
  EXPECT_EQ(s.hover_Levels.size(), 20u);
  EXPECT_EQ(s.ObjectivesOfMission.size(), 20u);
  for (const auto& level : s.levels) {
    ASSERT_GE(level->transform().childCount(), 2);
    EXPECT_NE(level->transform().GetChild(1)->gameObject().GetComponent<engine::Text>(), nullptr);
    EXPECT_NE(level->GetComponent<engine::Button>(), nullptr);
  }
}

}  // namespace
}  // namespace game::menus_test
