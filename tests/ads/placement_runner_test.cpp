// The placement runners on the real adapters and simulated networks: the order in which each
// counter asks the four networks, the counter's turn, the exception path of a missing
// adapter, and callbacks that arrive after the call that caused them.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsLoader.h"
#include "ads/ApplovinController.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"

namespace {

using adsdk::Kind;
using adsdk::Network;

// The constructor builds the host and Boot starts it, which leaves a gap where a test can set
// fills or the platform before the ad object wakes. Tests then run a placement or a runner and
// compare the networks asked, the counter and the log. Asked works as a cursor over the SDK's show
// log, so tests call it once after Boot to discard what startup asked.
class Placements : public ::testing::Test {
 protected:
  Placements() {
    engine::ResetStatics();
    app::AppOptions o;
    o.platform = engine::Device::Platform::Android;
    host = std::make_unique<app::AppHost>(o);
  }
  void Boot() {
    ASSERT_TRUE(host->Start(std::string("Main")));
    host->Frame();
    ASSERT_TRUE(game::AdsLoader::instance);
  }
  game::AdsLoader& ads() { return *game::AdsLoader::instance; }
  // The networks asked since the last call, as codes.
  std::vector<int> Asked() {
    std::vector<int> out;
    const auto& log = host->adSdk().showRequestLog();
    // The enum value of the network is the same code the placement sequences use, so both can be
    // compared directly.
    for (std::size_t i = seen; i < log.size(); ++i) out.push_back(static_cast<int>(log[i].first));
    seen = log.size();
    return out;
  }
  int Count(const std::string& line) {
    int n = 0;
    for (auto& l : host->AllLogLines()) n += l.text == line;
    return n;
  }
  std::unique_ptr<app::AppHost> host;
  // Index of the first show request that Asked has not returned yet; it only moves forward.
  std::size_t seen = 0;
};

struct OrderCase {
  bool video;
  int counter;
  // Empty when the counter is out of range: the runner then asks nobody and does not log "No Ad"
  // either.
  std::vector<int> asked;
};

class RunnerOrder : public Placements, public ::testing::WithParamInterface<OrderCase> {};

// No fill is set, so each network asked has nothing to show and the runner goes through its whole
// order before it logs a single "No Ad".
TEST_P(RunnerOrder, AsksThePositionsInTheCountersOrder) {
  const OrderCase& c = GetParam();
  Boot();
  // Each position holds its own index, so the codes asked are also the positions visited.
  const game::PlacementSequence seq{0, 1, 2, 3};
  Asked();
  if (c.video) {
    ads().RunVideoAdSequence(seq, c.counter);
  } else {
    ads().RunIntertitialSequence(seq, c.counter);
  }
  EXPECT_EQ(Asked(), c.asked);
  EXPECT_EQ(Count("No Ad"), c.asked.empty() ? 0 : 1);
}

// Both runners rotate for counters 0 to 2. At 3 they part: the interstitial runner wraps round to
// 3,0,1,2, while the video runner walks back through 3,2,1,0.
INSTANTIATE_TEST_SUITE_P(Counters, RunnerOrder,
                         ::testing::Values(OrderCase{false, 0, {0, 1, 2, 3}}, OrderCase{false, 1, {1, 2, 3, 0}},
                                           OrderCase{false, 2, {2, 3, 0, 1}}, OrderCase{false, 3, {3, 0, 1, 2}},
                                           OrderCase{false, 4, {}}, OrderCase{false, -1, {}},
                                           OrderCase{true, 0, {0, 1, 2, 3}}, OrderCase{true, 1, {1, 2, 3, 0}},
                                           OrderCase{true, 2, {2, 3, 0, 1}}, OrderCase{true, 3, {3, 2, 1, 0}},
                                           OrderCase{true, 7, {}}));

// Counter 1 starts at the second entry of 1,2,0,3 and gives 2,0,3,1; counter 3 reads the sequence
// backwards and gives 3,0,2,1. The fourth request then takes the counter back to 0.
TEST_F(Placements, FourPauseRestartRequestsRotateAndReverseAtCounterThree) {
  Boot();
  Asked();
  std::vector<std::vector<int>> rounds;
  for (int i = 0; i < 4; ++i) {
    ads().Pause_RestartAds();
    rounds.push_back(Asked());
  }
  // PauseRestartSequence 1,2,0,3 through the video runner.
  EXPECT_EQ(rounds, (std::vector<std::vector<int>>{{1, 2, 0, 3}, {2, 0, 3, 1}, {0, 3, 1, 2}, {3, 0, 2, 1}}));
  EXPECT_EQ(ads().Pause_RestartAds_Counter, 0);
}

TEST_F(Placements, CodesOutsideTheTableFailAtOnceAndTheRunnerGoesOn) {
  host->adSdk().SetFill(Network::IronSource, Kind::Interstitial, true);
  Boot();
  Asked();
  // 7 and -1 name no network and leave no show request. Code 3 has an ad, so the run ends there
  // and the final 0 is not asked.
  ads().RunIntertitialSequence({7, -1, 3, 0}, 0);
  EXPECT_EQ(Asked(), (std::vector<int>{3}));
  EXPECT_EQ(Count("No Ad"), 0);
}

TEST_F(Placements, AMissingAdapterEndsTheRequestThereAndKeepsTheCounter) {
  Boot();
  engine::Destroy(&game::ApplovinController::instance->gameObject());
  // Lets the destruction take effect, so that the instance reads as empty.
  host->Frame();
  ASSERT_FALSE(game::ApplovinController::instance);
  Asked();
  ads().PauseMenuAds();  // 0,2,1,3: AdMob, the vendor, then the missing AppLovin
  EXPECT_EQ(Asked(), (std::vector<int>{0, 2}));
  // The exception leaves the placement before the counter moves, so the last network is not tried
  // and the next request starts from the same position.
  EXPECT_EQ(ads().PauseMenuAds_Counter, 0);
  EXPECT_EQ(Count("No Ad"), 0);
  bool logged = false;
  for (auto& l : host->AllLogLines())
    logged |= l.text.rfind("AdsLoader.PauseMenuAds threw: ApplovinController", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(Placements, AShownAdsCallbacksComeAtTheNextFrameNotInsideTheRequest) {
  host->adSdk().SetFill(Network::AdMob, Kind::Interstitial, true);
  Boot();
  host->Frame();
  // Loads finished during startup are already in this baseline, so the later +1 belongs to the
  // reload.
  const int loadedBefore = Count("HandleInterstitialLoaded event received");
  ads().MainMenu_Ads();
  EXPECT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Count("HandleInterstitialOpened event received"), 0);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), loadedBefore);
  host->Frame();
  EXPECT_EQ(Count("HandleInterstitialOpened event received"), 1);
  // Reloaded right after the show, not when it closes.
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), loadedBefore + 1);
  EXPECT_EQ(Count("HandleInterstitialClosed event received"), 0);
}

TEST_F(Placements, OffAPhoneNothingIsAskedAndNoCounterMoves) {
  // The constructor made an Android host; the switch has to come before Start so that the ad
  // object starts on a desktop.
  host->device().SetPlatform(engine::Device::Platform::Desktop);
  Boot();
  Asked();
  ads().GameOver_HomeAds();
  ads().FreeCash(false);
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(ads().GameOver_HomeAds_Counter, 0);
  EXPECT_EQ(ads().FreeCash_Counter, 0);
}

TEST_F(Placements, ThePlacementsAndTheScreenSettingsAreSetAtTheFirstFrame) {
  // Calls Start directly because Boot would also run the first frame, and the state before that
  // frame is half of the check.
  ASSERT_TRUE(host->Start(std::string("Main")));
  EXPECT_EQ(game::AdsLoader::instance->MainMenuSequence, (game::PlacementSequence{0, 0, 0, 0}));
  host->Frame();
  EXPECT_EQ(host->device().sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(ads().GameOverNextSequence, (game::PlacementSequence{2, 0, 1, 3}));
}

}  // namespace
