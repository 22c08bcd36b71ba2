// The reward grant, the banner gate and the analytics reports on the real ad object of the
// app host: which pending flags a completed video pays, what a flood of completions pays,
// when a banner call gets through to AdMob's banner view, and the names and clocks of the
// analytics events.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsLoader.h"
#include "ads/OnRewardedComplete.h"
#include "ads/UAnalytical.h"
#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "packages/adsdk/AdMob.h"
#include "packages/adsdk/AppLovin.h"

namespace {

// The fixture starts a full app host and lets tests act on the live ad object: they set
// preferences, remote settings or clocks, call a wrapper or deliver a network message, and read
// the result from preferences, the banner view, the analytics list or the log. Boot must come
// before the accessors, since they go through the host and the static instance. Settings written
// after Boot are what the next call sees.
class AdObject : public ::testing::Test {
 protected:
  void Boot(engine::Device::Platform platform = engine::Device::Platform::Android) {
    engine::ResetStatics();
    app::AppOptions o;
    o.platform = platform;
    host = std::make_unique<app::AppHost>(o);
    ASSERT_TRUE(host->Start(std::string("Main")));
    host->Frame();
    ASSERT_TRUE(game::AdsLoader::instance);
  }
  game::AdsLoader& ads() { return *game::AdsLoader::instance; }
  engine::PreferenceStore& prefs() { return host->prefs(); }
  // Dereferences without a check, so it is only for tests where the view exists; BannerState
  // handles a missing one.
  const adsdk::BannerView& banner() { return *host->adSdk().admob().banner(); }
  std::string BannerState() {
    const adsdk::BannerView* v = host->adSdk().admob().banner();
    // A missing view and an invisible one both read as "hidden"; a test that cares about
    // destruction asks the view itself.
    if (!v || !v->visible()) return "hidden";
    return std::string(adsdk::PositionName(v->position()));
  }
  int Count(const std::string& line) {
    int n = 0;
    for (auto& l : host->AllLogLines()) n += l.text == line;
    return n;
  }
  bool Sent(const std::string& name) {
    // Tells only that the exact name was sent at least once; tests that need a number compare the
    // size of the list.
    for (const std::string& s : host->analytics().sent()) {
      if (s == name) return true;
    }
    return false;
  }
  std::unique_ptr<app::AppHost> host;
};

// ---- the reward grant ----

constexpr int kIntMax = std::numeric_limits<int>::max();

struct GrantCase {
  const char* name;
  // Preference values written before the grant; freeCash and doubleReward are the pending flags, 0
  // or 1.
  int totalBefore, freeCash, doubleReward, currentReward;
  // Expected values after the grant; doublingAfter is the DoublingReward preference, which becomes
  // 1 when a doubling was paid.
  int totalAfter, currentAfter, doublingAfter;
};

class Grant : public AdObject, public ::testing::WithParamInterface<GrantCase> {};

// A pending FreeCash adds 100 to TotalEarning, 250 to 350. A pending DoubleReward doubles
// CurrentReward, 50 to 100, and leaves the total alone. The two are independent, so "Both" gets
// both effects from one call.
TEST_P(Grant, PaysEachPendingFlagOnceAndClearsIt) {
  const GrantCase& c = GetParam();
  Boot();
  // Written after Boot, so the grant works on these values and not on what startup left.
  prefs().SetInt("TotalEarning", c.totalBefore);
  prefs().SetInt("FreeCash", c.freeCash);
  prefs().SetInt("DoubleReward", c.doubleReward);
  prefs().SetInt("CurrentReward", c.currentReward);
  ASSERT_TRUE(game::OnRewardedComplete::instance);
  game::OnRewardedComplete::instance->GiveReward();
  EXPECT_EQ(prefs().GetInt("TotalEarning"), c.totalAfter);
  EXPECT_EQ(prefs().GetInt("CurrentReward"), c.currentAfter);
  EXPECT_EQ(prefs().GetInt("DoublingReward"), c.doublingAfter);
  // Clearing the flags is what makes the second call below pay nothing.
  EXPECT_EQ(prefs().GetInt("FreeCash"), 0);
  EXPECT_EQ(prefs().GetInt("DoubleReward"), 0);
  // The same video reported again pays nothing more.
  game::OnRewardedComplete::instance->GiveReward();
  EXPECT_EQ(prefs().GetInt("TotalEarning"), c.totalAfter);
  EXPECT_EQ(prefs().GetInt("CurrentReward"), c.currentAfter);
}

// The last two cases would leave the int range: kIntMax - 10 plus 100, and twice kIntMax - 1. Both
// must end at kIntMax and not wrap round to a negative amount.
INSTANTIATE_TEST_SUITE_P(Flags, Grant,
                         ::testing::Values(GrantCase{"None", 250, 0, 0, 50, 250, 50, 0},
                                           GrantCase{"FreeCash", 250, 1, 0, 50, 350, 50, 0},
                                           GrantCase{"Double", 250, 0, 1, 50, 250, 100, 1},
                                           GrantCase{"Both", 250, 1, 1, 50, 350, 100, 1},
                                           // Cash and prizes stop at the largest int.
                                           GrantCase{"FreeCashAtTheTop", kIntMax - 10, 1, 0, 50, kIntMax, 50, 0},
                                           GrantCase{"DoubleAtTheTop", 250, 0, 1, kIntMax - 1, 250, kIntMax, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AdObject, AFloodOfNetworkRewardCallbacksPaysOncePerPendingFlag) {
  Boot();
  prefs().SetInt("TotalEarning", 0);
  prefs().SetInt("FreeCash", 1);
  // The first message pays 100 and clears FreeCash; the other four find no pending flag. The
  // amount in the message, 10, is not added: the total is exactly 100.
  for (int i = 0; i < 5; ++i) host->adSdk().applovin().SendMessageNow("REWARDAPPROVEDINFO|10|Coins");
  EXPECT_EQ(prefs().GetInt("TotalEarning"), 100);
  EXPECT_EQ(prefs().GetInt("FreeCash"), 0);
}

TEST_F(AdObject, TheGrantSurvivesASceneLoadAndASecondCopyDestroysItself) {
  Boot();
  // Keeping the raw pointer tells the surviving first object from a replacement, which a plain
  // non-null check would not.
  game::OnRewardedComplete* first = game::OnRewardedComplete::instance.Get();
  auto& copy = host->engine().scenes().activeScene()->CreateObject("Copy").AddComponent<game::OnRewardedComplete>();
  // Gives the copy a frame to come alive and give way; the instance must still be the first object
  // afterwards.
  host->Frame();
  EXPECT_EQ(game::OnRewardedComplete::instance.Get(), first);
  EXPECT_NE(&copy, first);
  ASSERT_TRUE(host->engine().scenes().LoadImmediately("VehicleSelection"));
  host->Frame();
  EXPECT_EQ(game::OnRewardedComplete::instance.Get(), first);
}

// ---- banners ----

struct GateCase {
  const char* name;
  engine::Device::Platform platform;
  // Separates a setting that is absent from one stored as 0; amount is not used when this is
  // false.
  bool hasAmount;
  int amount;
  bool through;
};

class BannerGate : public AdObject, public ::testing::WithParamInterface<GateCase> {};

// Both conditions are needed: a phone platform and a stored AdsAmount other than 0. A call that is
// stopped leaves the banner hidden, as it was after startup.
TEST_P(BannerGate, LetsBannerCallsThroughOnlyOnPhonesWithANonZeroAdsAmount) {
  const GateCase& c = GetParam();
  Boot(c.platform);
  if (c.hasAmount) host->remoteSettings().Set("AdsAmount", static_cast<double>(c.amount));
  ads().ShowBanner_Top();
  EXPECT_EQ(BannerState(), c.through ? "top" : "hidden");
}

// The -3 shows that the test is for non-zero and not for positive. The desktop case has an amount
// of 1 and still stays hidden, so the platform is checked separately.
INSTANTIATE_TEST_SUITE_P(Gate, BannerGate,
                         ::testing::Values(GateCase{"AndroidOn", engine::Device::Platform::Android, true, 1, true},
                                           GateCase{"IosAnyNonZero", engine::Device::Platform::Ios, true, -3, true},
                                           GateCase{"AndroidAbsent", engine::Device::Platform::Android, false, 0,
                                                    false},
                                           GateCase{"AndroidZero", engine::Device::Platform::Android, true, 0, false},
                                           GateCase{"DesktopOn", engine::Device::Platform::Desktop, true, 1, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AdObject, EachPositionOperationMovesTheBannerAndShowBannerKeepsThePlace) {
  Boot();
  host->remoteSettings().Set("AdsAmount", 1.0);
  // Bottom comes last on purpose: ShowBanner below must bring the banner back where the last
  // operation left it. A new entry at the end changes the place expected there.
  const std::vector<std::pair<void (game::AdsLoader::*)(), std::string>> ops = {
      {&game::AdsLoader::ShowBanner_Top, "top"},
      {&game::AdsLoader::ShowBanner_TopLeft, "top-left"},
      {&game::AdsLoader::ShowBanner_TopRight, "top-right"},
      {&game::AdsLoader::ShowBanner_BottomLeft, "bottom-left"},
      {&game::AdsLoader::ShowBanner_BottomRight, "bottom-right"},
      {&game::AdsLoader::ShowBanner_Center, "center"},
      {&game::AdsLoader::ShowBanner_Bottom, "bottom"}};
  for (const auto& [op, where] : ops) {
    (ads().*op)();
    EXPECT_EQ(BannerState(), where);
  }
  ads().HideBanner();
  EXPECT_EQ(BannerState(), "hidden");
  ads().ShowBanner();
  EXPECT_EQ(BannerState(), "bottom");
}

// The amount goes 1, 0, 2 within one run. The show passes at 1, the first hide is stopped at 0,
// and the same hide works at 2, so no earlier answer of the gate is kept.
TEST_F(AdObject, TheGateIsReadAtEachCall) {
  Boot();
  host->remoteSettings().Set("AdsAmount", 1.0);
  ads().ShowBanner_Top();
  host->remoteSettings().Set("AdsAmount", 0.0);
  ads().HideBanner();  // ignored: the banner stays up
  EXPECT_EQ(BannerState(), "top");
  host->remoteSettings().Set("AdsAmount", 2.0);
  ads().HideBanner();
  EXPECT_EQ(BannerState(), "hidden");
}

// The host is a desktop and AdsAmount is not set, so both conditions of the gate fail, and the
// destroy call still reaches the view.
TEST_F(AdObject, DestroyBannersPassesWithoutTheGateOrThePlatform) {
  Boot(engine::Device::Platform::Desktop);
  ads().DestroyBanners();
  // The view object can still be read after its destruction, which is how the state is checked.
  EXPECT_TRUE(banner().destroyed());
  host->remoteSettings().Set("AdsAmount", 1.0);
  ads().ShowBanner_Top();
  EXPECT_EQ(BannerState(), "hidden");
}

TEST_F(AdObject, TheWindowsStripFollowsAFilledBannerAndGoesWithIt) {
  host.reset();
  engine::ResetStatics();
  // Boot is not used because the fill must be set between building the host and Start, and because
  // this test starts in GamePlay.
  app::AppOptions o;
  o.platform = engine::Device::Platform::Android;
  host = std::make_unique<app::AppHost>(o);
  host->adSdk().SetFill(adsdk::Network::AdMob, adsdk::Kind::Interstitial, true);
  ASSERT_TRUE(host->Start(std::string("GamePlay")));
  host->Frame();
  host->Frame();
  ASSERT_TRUE(banner().loaded());
  // AdsAmount is not set yet and nothing has shown the banner: being loaded alone does not bring
  // up the strip.
  EXPECT_EQ(host->adSdk().bannerStrip(), nullptr);
  host->remoteSettings().Set("AdsAmount", 1.0);
  game::AdsLoader::instance->ShowBanner_Top();
  // The strip is brought in line during a frame, so one has to run between each banner call and
  // the look at the strip.
  host->Frame();
  ASSERT_NE(host->adSdk().bannerStrip(), nullptr);
  game::AdsLoader::instance->HideBanner();
  host->Frame();
  EXPECT_EQ(host->adSdk().bannerStrip(), nullptr);
}

// ---- analytics ----

struct TimeCase {
  float seconds;
  const char* text;
};

class TimeText : public ::testing::TestWithParam<TimeCase> {};

// 3725.9 is 1 x 3600 + 2 x 60 + 5 with the .9 dropped, giving "1:2:5" without zero padding. Hours
// do not wrap at a day: 90061 gives "25:1:1". The sender and the loader each have this function,
// and both must give the same text.
TEST_P(TimeText, TruncatesHoursMinutesAndSeconds) {
  EXPECT_EQ(game::UAnalytical::ConvertToTime(GetParam().seconds), GetParam().text);
  EXPECT_EQ(game::AdsLoader::ConvertToTime(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Seconds, TimeText,
                         ::testing::Values(TimeCase{3725.9f, "1:2:5"}, TimeCase{59.99f, "0:0:59"},
                                           TimeCase{0.0f, "0:0:0"}, TimeCase{3600.0f, "1:0:0"},
                                           TimeCase{86399.5f, "23:59:59"}, TimeCase{90061.0f, "25:1:1"}));

// Plain functions, so no host is needed. The names are compared to the character, including the
// spelling "Successfull" and the missing separator between score and status; a changed letter
// makes a different event name.
TEST(EventNames, WriteTheirValuesIntoTheName) {
  using namespace game::event_names;
  EXPECT_EQ(MissionResult(1200, true), "MissionComplete_Score:1200Mission Status: Successfull");
  EXPECT_EQ(MissionResult(-5, false), "MissionComplete_Score:-5Mission Status: Failed");
  EXPECT_EQ(MissionStarted(7, "0:0:3"), "MissionStarted_MissionNumber:7_GameTime0:0:3");
  EXPECT_EQ(MissionStartedWithoutNumber("0:0:3"), "MissionStarted_GameTime0:0:3");
  // An empty item name is kept as an empty value between the colon and the underscore.
  EXPECT_EQ(ItemPurchased("", 500), "ItemPurchased_Name:_ItemPrice:500");
  EXPECT_EQ(GameQuit("1:2:5"), "GameQuit_GameplayTime: 1:2:5");
  EXPECT_EQ(NextMissionFromGameOver("0:1:0"), "NextMissionFromGameOver_GameTime0:1:0");
}

TEST_F(AdObject, TheGameStartsAndQuitsWithTheSendersClock) {
  Boot();
  EXPECT_TRUE(Sent("game_start"));
  // 126 frames of 1/60 s are 2.1 s, which truncates to "0:0:2" and stays clear of the edge at 2.0.
  for (int i = 0; i < 125; ++i) host->Frame();  // one frame before: 126 frames of 1/60 s
  host->Quit();
  EXPECT_TRUE(Sent("GameQuit_GameplayTime: 0:0:2"));
  EXPECT_EQ(host->analytics().sent().size(), 2u) << "only the start and the quit are sent by the game";
}

TEST_F(AdObject, APauseAdvancesNeitherClock) {
  Boot();
  auto* sender = ads().Analyticals.Get();
  ASSERT_NE(sender, nullptr);
  // Both clocks are recorded after Boot because its first frame may already have moved them.
  const float before = sender->TotalGamePlayTime, loaderBefore = ads().TotalGamePlayTime;
  host->engine().time().set_timeScale(0);
  // At normal scale these 600 frames would add 10 seconds to each clock.
  for (int i = 0; i < 600; ++i) host->Frame();
  EXPECT_FLOAT_EQ(sender->TotalGamePlayTime, before);
  EXPECT_FLOAT_EQ(ads().TotalGamePlayTime, loaderBefore);
  host->engine().time().set_timeScale(1);
  for (int i = 0; i < 60; ++i) host->Frame();
  // Sixty frames add one second, but a sum of float steps is not exact, hence the tolerance.
  EXPECT_NEAR(ads().TotalGamePlayTime - loaderBefore, 1.0f, 1e-3f);
}

TEST_F(AdObject, TheLoaderWrappersUseTheLoadersClockAndTheSendersService) {
  Boot();
  // The clocks get clearly different values so that each name shows which one it was built from:
  // "1:2:5" is the loader's and "0:0:10" the sender's. For the same mission 7, the loader's
  // wrapper sends the name without the number.
  ads().TotalGamePlayTime = 3725.9f;
  ads().Analyticals->TotalGamePlayTime = 10.0f;
  ads().MissionOrLevelStartedEventLog(7);
  ads().Analyticals->MissionOrLevelStartedEventLog(7);
  ads().GameQuitLogEvent();
  EXPECT_TRUE(Sent("MissionStarted_GameTime1:2:5"));
  EXPECT_TRUE(Sent("MissionStarted_MissionNumber:7_GameTime0:0:10"));
  EXPECT_TRUE(Sent("GameQuit_GameplayTime: 1:2:5"));
}

TEST_F(AdObject, AWrapperWithoutASenderLogsAnErrorAndSendsNothing) {
  Boot();
  ads().Analyticals = nullptr;
  // Events such as game_start are already in the list, so the check compares sizes and does not
  // expect an empty list.
  const std::size_t before = host->analytics().sent().size();
  ads().PauseEventLog();
  EXPECT_EQ(host->analytics().sent().size(), before);
  EXPECT_EQ(Count("AdsLoader.PauseEventLog: Analyticals is not set; the event is not sent"), 1);
}

// Refusal means two things here: the list of sent events does not grow, and the service logs its
// error once.
TEST_F(AdObject, AnEmptyNameIsRefusedByTheService) {
  Boot();
  const std::size_t before = host->analytics().sent().size();
  ads().Analyticals->LogEvent("");
  EXPECT_EQ(host->analytics().sent().size(), before);
  EXPECT_EQ(Count(engine::Analytics::kEmptyNameError), 1);
}

}  // namespace
