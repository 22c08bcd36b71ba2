// The built-in level table: objective texts, the reward table and the clock format.

#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "game/mission/LevelTable.h"
#include "game/mission/gamePlayScript.h"

namespace game::mission_test {
namespace {

using mission::ObjectiveText;
using mission::RowOf;

// Checks the lookups and text functions behind the missions without starting the game. RowOf turns
// a level number into its table row, or null outside 1 to 20, and the objective text and caller
// are read from that row. The reward, the playable level and the clock text are worked out from
// plain numbers, the clock on a bare gamePlayScript that belongs to no scene.
struct ObjectiveCase {
  int level;
  const char* text;
};

TEST(LevelTable, ObjectiveJoinsOpeningTimeAndAllowance) {
  // The comparison is exact, including the space before the comma and the different case of "pass"
  // in levels 1 and 3. Level 2 has no towing sentence, so its text starts with the time limit.
  const ObjectiveCase cases[] = {
      {1,
       "Take Tow truck and tow the vehicle to final destination , you have to pass the level in 200 seconds. And "
       "avoid crashing you have only 3 chance"},
      {2, "Pass the level in 200 seconds. And avoid crashing you have only 3 chance"},
      {3,
       "Take Tow truck and tow the vehicle to final destination , you have to Pass the level in 250 seconds. And "
       "avoid crashing you have only 4 chance"},
      {20, "Pass the level in 180 seconds. And avoid crashing you have only 8 chance"},
  };
  for (const auto& c : cases) {
    // Stops the test on a null row, which the next line would dereference.
    ASSERT_NE(RowOf(c.level), nullptr);
    EXPECT_EQ(ObjectiveText(*RowOf(c.level)), c.text) << "level " << c.level;
  }
}

TEST(LevelTable, CallersFollowTheTable) {
  const int men[] = {3, 4, 7, 8, 10, 14, 15};
  for (int level = 1; level <= 20; ++level) {
    const bool man = std::find(std::begin(men), std::end(men), level) != std::end(men);
    EXPECT_EQ(RowOf(level)->caller, man ? mission::Caller::Man : mission::Caller::Lady) << "level " << level;
  }
}

TEST(LevelTable, NoRowOutsideTheCampaign) {
  for (int level : {-3, 0, 21, 25}) EXPECT_EQ(RowOf(level), nullptr) << level;
}

TEST(LevelTable, RewardDependsOnTheRaisedLevel) {
  struct Case {
    int n, coins;
  };
  // The number is the level reached, not the one just finished: finishing level 5 asks for n = 6
  // and pays 700. The cases sit on both sides of each step.
  const Case cases[] = {{2, 500}, {5, 500}, {6, 700}, {10, 700}, {11, 1000}, {15, 1000}, {16, 1200}, {20, 1200}};
  for (const auto& c : cases) EXPECT_EQ(mission::MissionReward(c.n), c.coins) << "n " << c.n;
}

TEST(LevelTable, TimeLimitPrintsInItsShortestForm) {
  EXPECT_EQ(mission::ShortestFloat(200.0f), "200");
  EXPECT_EQ(mission::ShortestFloat(12.5f), "12.5");
}

TEST(LevelTable, PlayableLevelKeepsTheCampaignRange) {
  struct Case {
    int stored, played;
  };
  // Values below 1 become 1 and values above 20 become 20, so a stored 21, left after the last
  // level, plays level 20.
  const Case cases[] = {{1, 1}, {7, 7}, {20, 20}, {21, 20}, {25, 20}, {0, 1}, {-3, 1}};
  for (const auto& c : cases) EXPECT_EQ(gamePlayScript::PlayableLevel(c.stored), c.played) << c.stored;
}

TEST(ClockFormat, MinutesThenPaddedSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded: 125.7 becomes 125 seconds, so 2 minutes and a padded 05, and
  // 59.99 stays at 59. Negative time shows as zero.
  const Case cases[] = {
      {125.7f, "2 : 05"}, {600.0f, "10 : 00"}, {75.0f, "1 : 15"}, {200.0f, "3 : 20"},
      {9.5f, "0 : 09"},   {59.99f, "0 : 59"},  {0.4f, "0 : 00"},  {-3.0f, "0 : 00"},
  };
  gamePlayScript clock;
  for (const auto& c : cases) EXPECT_EQ(clock.ToMinuteSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace game::mission_test
