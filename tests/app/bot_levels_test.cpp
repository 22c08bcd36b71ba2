// The driving bot plays every level headless through the player's controls and completes it
// within the level's time limit and crash allowance, and a few of them at other frame rates
// than the default. Each case prints its summary line.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/bot/Autoplay.h"
#include "engine/core/Statics.h"
#include "game/mission/LevelTable.h"
#include "game/shell/PrefKeys.h"

namespace {

/// Starts mission `level` on a host running at `fps`, lets the bot play it and checks that it
/// completed the mission with room to spare: at most 90 % of the time limit, and fewer crashes
/// than the allowance.
void ExpectTheBotCompletes(int level, int fps) {
  engine::ResetStatics();
  app::AppOptions options;
  options.fps = fps;
  app::AppHost host{options};
  const game::mission::LevelRow* row = game::mission::RowOf(level);
  ASSERT_NE(row, nullptr);
  host.prefs().SetInt(game::keys::CurrentLevel, level);
  host.prefs().SetInt(game::keys::totalLevels, level);
  host.prefs().SetInt(game::keys::tutorial, 1);
  ASSERT_TRUE(host.Start(std::string("GamePlay")));
  std::vector<std::string> did;
  const app::bot::AutoplayResult r =
      app::bot::Autoplay(host, 600.0, [&](const std::string& line) { did.push_back(line); });
  std::printf("%s at %d fps\n", app::bot::Summary(level, r).c_str(), fps);
  std::string trail;
  for (auto& l : did) trail += l + "\n";
  ASSERT_TRUE(r.completed) << trail;
  EXPECT_EQ(host.engine().scenes().activeScene()->name, "Complete_Failed");
  EXPECT_EQ(host.prefs().GetInt(game::keys::CurrentLevel), level + 1);
  EXPECT_GT(r.seconds, 0);
  EXPECT_LE(r.seconds, static_cast<int>(row->timeLimit * 0.9f)) << trail;
  EXPECT_LT(r.crashes, row->crashAllowance) << trail;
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
