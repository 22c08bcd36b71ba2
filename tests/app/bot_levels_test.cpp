// The driving bot plays every level headless through the player's controls and completes it
// within the level's time limit and crash allowance. Each case prints its summary line.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/bot/Autoplay.h"
#include "engine/core/Statics.h"
#include "game/mission/LevelTable.h"
#include "game/shell/PrefKeys.h"

namespace {

class BotPlaysLevel : public ::testing::TestWithParam<int> {
 protected:
  BotPlaysLevel() { engine::ResetStatics(); }
  app::AppHost host{app::AppOptions{}};
};

TEST_P(BotPlaysLevel, CompletesWithinTheLimits) {
  const int level = GetParam();
  const game::mission::LevelRow* row = game::mission::RowOf(level);
  ASSERT_NE(row, nullptr);
  host.prefs().SetInt(game::keys::CurrentLevel, level);
  host.prefs().SetInt(game::keys::totalLevels, level);
  host.prefs().SetInt(game::keys::tutorial, 1);
  ASSERT_TRUE(host.Start(std::string("GamePlay")));
  std::vector<std::string> did;
  const app::bot::AutoplayResult r =
      app::bot::Autoplay(host, 600.0, [&](const std::string& line) { did.push_back(line); });
  std::printf("%s\n", app::bot::Summary(level, r).c_str());
  std::string trail;
  for (auto& l : did) trail += l + "\n";
  ASSERT_TRUE(r.completed) << trail;
  EXPECT_EQ(host.engine().scenes().activeScene()->name, "Complete_Failed");
  EXPECT_EQ(host.prefs().GetInt(game::keys::CurrentLevel), level + 1);
  // Room to spare: at most 90 % of the time limit, and fewer crashes than the allowance.
  EXPECT_GT(r.seconds, 0);
  EXPECT_LE(r.seconds, static_cast<int>(row->timeLimit * 0.9f)) << trail;
  EXPECT_LT(r.crashes, row->crashAllowance) << trail;
}

INSTANTIATE_TEST_SUITE_P(Levels, BotPlaysLevel, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) { return "level" + std::to_string(p.param); });

}  // namespace
