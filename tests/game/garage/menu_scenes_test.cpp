// The menu scenes as their builders make them: every reference field of the menus' behaviours
// is set, the garage holds the five trucks in garage order, and the level grid holds twenty
// levels with their label at child index 1.

#include <gtest/gtest.h>

#include <set>

#include "game/garage/carSelectionScript.h"
#include "game/garage/levelSelectionScript.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

/// The empty reference fields (or empty list entries) of the menus' behaviours in the scene.
std::vector<std::string> EmptyReferences(engine::Engine& e) {
  static const std::set<std::string> ours = {"mainMenuScript", "settingScript", "RateUs",   "SoundManager",
                                             "carSelectionScript", "levelSelectionScript", "levels_Move",
                                             "CamLerp", "CamRotate", "TyreRotate", "offsetScript"};
  // Filled by the behaviours themselves when they start.
  static const std::set<std::string> runTime = {"instance", "carList", "levelList", "MusicAudiosource",
                                                "SoundsAudiosource", "rend"};
  std::vector<std::string> empty;
  for (engine::Scene* scene : e.scenes().loadedScenes()) {
    scene->ForEachObject([&](engine::GameObject& o) {
      for (auto& c : o.components()) {
        for (const engine::TypeInfo* t = &c->Type(); t; t = t->base) {
          if (!ours.count(t->name)) continue;
          void* self = t->cast(c.get());
          for (const engine::FieldInfo& f : t->fields) {
            if (f.isStatic || runTime.count(f.name) || !f.size || !self) continue;
            if (f.kind == engine::FieldKind::Object && f.size(self) == 0) empty.push_back(t->name + "." + f.name);
            if (f.kind == engine::FieldKind::ObjectList) {
              if (f.size(self) == 0) empty.push_back(t->name + "." + f.name + " (no entries)");
              for (int i = 0; i < f.size(self); ++i)
                if (!f.object(self, i)) empty.push_back(t->name + "." + f.name + "[" + std::to_string(i) + "]");
            }
          }
        }
      }
    });
  }
  return empty;
}

class MenuScenes : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuScenes, SetEveryReference) {
  Boot(GetParam());
  EXPECT_EQ(EmptyReferences(E()), std::vector<std::string>{});
  Frames(10);
  for (const auto& line : host.AllLogLines())
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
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
