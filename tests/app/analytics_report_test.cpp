// The analytics report: events grouped by the fixed text before their values, the missions
// completed and failed, and what it says of lines it cannot read.

#include <string>

#include <gtest/gtest.h>

#include "app/AnalyticsReport.h"

namespace {

// Pairs a full event name with the text it must be grouped under.
struct GroupCase {
  const char* name;
  const char* group;
};

class Group : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Group, IsTheFixedTextBeforeTheValues) { EXPECT_EQ(app::EventGroup(GetParam().name), GetParam().group); }

// Most groups here end where the first digit of a value starts, so "level9_done" becomes "level",
// and a space before the value stays in the group. An item name is itself a value: "Truck 2" is
// cut off whole, not just from its 2. A name without values is its own group.
INSTANTIATE_TEST_SUITE_P(
    Events, Group,
    ::testing::Values(GroupCase{"game_start", "game_start"},
                      GroupCase{"GameQuit_GameplayTime: 1:2:5", "GameQuit_GameplayTime: "},
                      GroupCase{"MissionStarted_MissionNumber:7_GameTime0:0:3", "MissionStarted_MissionNumber:"},
                      GroupCase{"MissionStarted_GameTime0:0:3", "MissionStarted_GameTime"},
                      GroupCase{"MissionComplete_Score:1200Mission Status: Failed", "MissionComplete_Score:"},
                      GroupCase{"ItemPurchased_Name:Truck 2_ItemPrice:500", "ItemPurchased_Name:"},
                      GroupCase{"NextMissionFromGameOver_GameTime0:0:9", "NextMissionFromGameOver_GameTime"},
                      GroupCase{"level9_done", "level"}, GroupCase{"plain", "plain"}));

TEST(AnalyticsReport, CountsPerGroupAndMissionsByOutcome) {
  engine::AnalyticsFile file;
  file.opened = true;
  // Each record is a time in seconds since 1970 and a name, so 0 and 60 give the printed range of
  // one minute. The three mission events share one group, and their status text splits them into 2
  // completed and 1 failed.
  file.records = {{0, "game_start"},
                  {10, "GameQuit_GameplayTime: 0:0:10"},
                  {20, "game_start"},
                  {30, "MissionComplete_Score:1200Mission Status: Successfull"},
                  {40, "MissionComplete_Score:0Mission Status: Failed"},
                  {50, "MissionComplete_Score:900Mission Status: Successfull"},
                  {60, "GameQuit_GameplayTime: 0:1:40"}};
  // Counted apart from the events: the total stays 7.
  file.unreadableLines = 2;
  const std::string text = app::AnalyticsReportText(file, "analytics.jsonl");
  EXPECT_NE(text.find("Analytics events in analytics.jsonl: 7 (1970-01-01 00:00:00 to 1970-01-01 00:01:00 UTC)"),
            std::string::npos)
      << text;
  // The quotes make a trailing space in a group visible, as in the next check.
  EXPECT_NE(text.find("      2  \"game_start\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      2  \"GameQuit_GameplayTime: \"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      3  \"MissionComplete_Score:\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Missions completed: 2\nMissions failed: 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Unreadable lines skipped: 2"), std::string::npos) << text;
}

}  // namespace
