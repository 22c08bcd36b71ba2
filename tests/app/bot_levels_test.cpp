// The driving bot plays every level headless through the player's controls with every truck
// and completes it within the level's time limit and crash allowance, and a few levels at
// other frame rates than the default. Each case runs the campaign check's workers (the game
// binary, one process and fresh data directory per truck) and prints their table.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/bot/Campaign.h"
#include "game/mission/LevelTable.h"
#include "scenes/mission/WorldKitTrucks.h"

namespace {

// The sanitizer build's game runs a mission some ten times slower: there the bot drives the
// first truck only.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLastTruck = 0;
#else
constexpr int kLastTruck = scenes::mission::kTruckCount - 1;
#endif

/// Lets the bot play mission `level` at `fps` with each truck and checks that every run
/// completed the mission with room to spare: at most 90 % of the time limit, and fewer
/// crashes than the allowance; the game went on to the result screen and the next level.
void ExpectTheBotCompletes(int level, int fps) {
  const game::mission::LevelRow* row = game::mission::RowOf(level);
  ASSERT_NE(row, nullptr);
  app::bot::CampaignOptions options;
  options.binary = TT_GAME_BINARY;
  options.levels = {level, level};
  options.trucks = {0, kLastTruck};
  options.workerArgs = {"--fps", std::to_string(fps), "--timeout", "600"};
  const std::vector<app::bot::MissionRun> runs = app::bot::RunCampaign(options);
  std::printf("at %d fps:\n%s", fps, app::bot::CampaignTable(runs).c_str());
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kLastTruck + 1));
  for (const auto& r : runs) {
    SCOPED_TRACE("truck " + std::to_string(r.mission.truck));
    ASSERT_TRUE(r.completed()) << r.output;
    EXPECT_EQ(r.scene, "Complete_Failed");
    EXPECT_EQ(r.next, level + 1);
    EXPECT_GT(r.seconds, 0);
    EXPECT_LE(r.seconds, static_cast<int>(row->timeLimit * 0.9f)) << r.output;
    EXPECT_LT(r.crashes, row->crashAllowance) << r.output;
  }
}

class BotPlaysLevel : public ::testing::TestWithParam<int> {};

TEST_P(BotPlaysLevel, CompletesWithinTheLimits) { ExpectTheBotCompletes(GetParam(), 60); }

INSTANTIATE_TEST_SUITE_P(Levels, BotPlaysLevel, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) { return "level" + std::to_string(p.param); });

struct FrameRateCase {
  int level;
  int fps;
};

// The bot's patience and the game's clock run in seconds: slower and faster frame rates play
// the same missions, the first, a middle and the longest.
class BotAtFrameRate : public ::testing::TestWithParam<FrameRateCase> {};

TEST_P(BotAtFrameRate, CompletesWithinTheLimits) { ExpectTheBotCompletes(GetParam().level, GetParam().fps); }

INSTANTIATE_TEST_SUITE_P(Rates, BotAtFrameRate,
                         ::testing::Values(FrameRateCase{1, 30}, FrameRateCase{8, 30}, FrameRateCase{17, 30},
                                           FrameRateCase{1, 120}, FrameRateCase{8, 120}, FrameRateCase{17, 120}),
                         [](const ::testing::TestParamInfo<FrameRateCase>& p) {
                           return "level" + std::to_string(p.param.level) + "_at" + std::to_string(p.param.fps) + "fps";
                         });

}  // namespace
