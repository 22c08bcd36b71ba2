// Writes that belong together reach the disk as one transaction: a mission's result, a
// purchase, a settings save. Counted on the store's own journal: each transaction ends in one
// commit frame of the write-ahead log.

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/garage/carSelectionScript.h"
#include "game/settings/settingGamePlay.h"
#include "game/settings/settingScript.h"
#include "tests/engine/platform/prefs_test_support.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

std::uint32_t BigEndian(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Commit frames in the write-ahead log `wal`: frames of the log's current generation (same
// salts as its header) whose "database size after commit" field is set.
int Commits(const std::filesystem::path& wal) {
  const std::string b = engine::testing::ReadBytes(wal);
  if (b.size() < 32) return 0;
  const std::uint32_t pageSize = BigEndian(b, 8);
  int commits = 0;
  for (std::size_t at = 32; at + 24 + pageSize <= b.size(); at += 24 + pageSize) {
    if (b.compare(at + 8, 8, b, 16, 8) != 0) break;
    if (BigEndian(b, at + 4) != 0) ++commits;
  }
  return commits;
}

class SavedTogetherTest : public MissionTest {
 protected:
  int Commits() { return mission_test::Commits(host.dataDir() / "prefs.sqlite-wal"); }
};

TEST_F(SavedTogetherTest, AMissionsCompletionIsOneTransaction) {
  prefs().SetInt(keys::TotalEarning, 300);
  prefs().SetInt(keys::totalLevels, 3);
  Boot(3);
  StartDriving();
  const int before = Commits();
  g().ShowGameComplete();
  EXPECT_EQ(Commits() - before, 1);
  EXPECT_EQ(prefs().GetInt(keys::TotalEarning), 800);
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel), 4);
  EXPECT_EQ(prefs().GetInt(keys::totalLevels), 4);
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), keys::LevelCompleted);
}

TEST_F(SavedTogetherTest, APurchaseIsOneTransaction) {
  prefs().SetInt(keys::TotalEarning, 100000);
  Boot(1, 0, true, "VehicleSelection");
  Frames(1);
  auto* garage = E().scenes().FindObjectOfType<carSelectionScript>();
  ASSERT_NE(garage, nullptr);
  ASSERT_GE(garage->CarPrices.size(), 2u);
  garage->RightButtonClicked();
  const int before = Commits();
  garage->YesBuyDialouge();
  EXPECT_EQ(Commits() - before, 1);
  EXPECT_EQ(prefs().GetInt(keys::CarStatus(1)), 1);
  EXPECT_EQ(prefs().GetInt(keys::TotalEarning), 100000 - garage->CarPrices[1]);
}

TEST_F(SavedTogetherTest, AMenuSettingsSaveIsOneTransaction) {
  Boot(1, 0, true, "Main");
  Frames(2);
  ASSERT_TRUE(settingScript::instance);
  const int before = Commits();
  settingScript::instance->qualityCount = 2;
  settingScript::instance->saveButtonClicked();
  EXPECT_EQ(Commits() - before, 1);
  EXPECT_EQ(prefs().GetInt(keys::Quality), 2);
}

TEST_F(SavedTogetherTest, AnInMissionSettingsSaveIsOneTransaction) {
  Boot(1);
  Frames(1);
  ASSERT_TRUE(settingGamePlay::instance);
  const int before = Commits();
  settingGamePlay::instance->gearVal = 1;
  settingGamePlay::instance->SaveSettings_GamePlay();
  EXPECT_EQ(Commits() - before, 1);
  EXPECT_EQ(prefs().GetInt(keys::gearState), 1);
}

}  // namespace
}  // namespace game::mission_test
