// The simulated networks: loads answer after the configured delay and only with fill, every
// event comes at a frame's delivery point, and a shown ad is a panel that pays a rewarded
// video after its time and that the player closes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "packages/adsdk/AdMob.h"
#include "packages/adsdk/AppLovin.h"
#include "packages/adsdk/IronSource.h"

namespace {

using adsdk::Kind;
using adsdk::Network;

// Plays the simulated ad networks through an engine of the fixture's own, frame by frame. A test
// first sets the delay and the fill, then loads and shows through one network's interface, and Run
// advances the frames that deliver the answers. Listeners push short strings into one shared list,
// so a single comparison checks which events came, how often and in what order. ClickClose stands
// for the player, acting on the panel the SDK has put up.
class AdSdkTest : public ::testing::Test {
 protected:
  AdSdkTest() {
    engine::ResetStatics();
    sdk.Attach(e);
  }
  // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.9 gives 54 frames
  // and 4.9 gives 294. Without the added half, a product landing just under a whole number would
  // lose a frame.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) e.Frame(1.0 / 60);
  }
  // Looks only at the panel's direct children and finds the button by its object name, so renaming
  // that object breaks each test that closes an ad. A failed ASSERT here leaves this helper only;
  // the calling test goes on.
  void ClickClose() {
    engine::GameObject* panel = sdk.panel();
    ASSERT_NE(panel, nullptr);
    engine::Button* close = nullptr;
    for (engine::Transform* c : panel->transform().children()) {
      if (c->gameObject().name == "AdCloseButton") close = c->gameObject().GetComponent<engine::Button>();
    }
    ASSERT_NE(close, nullptr);
    close->onClick.Invoke();
  }
  // Declared before the SDK, so it is destroyed after it and the SDK never outlives the engine it
  // is attached to.
  engine::Engine e;
  adsdk::AdSdk sdk;
  std::vector<std::string> events;
};

TEST_F(AdSdkTest, ALoadAnswersAfterItsDelayAndOnlyWithFill) {
  sdk.SetConfig({.loadDelay = 1.0});
  sdk.SetFill(Network::AdMob, Kind::Interstitial, true);
  adsdk::InterstitialAd ad(sdk.admob(), "unit");
  ad.OnAdLoaded.AddListener([&](const adsdk::AdEventArgs&) { events.push_back("loaded"); });
  ad.OnAdFailedToLoad.AddListener([&](const adsdk::AdEventArgs& a) { events.push_back("failed " + a.Message); });
  ad.LoadAd({});
  // 54 frames stay short of the one-second delay; the 12 frames of the next Run bring the total to
  // 66 and pass it.
  Run(0.9);
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_TRUE(events.empty());
  Run(0.2);
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

  sdk.SetFill(Network::AdMob, Kind::Interstitial, false);
  EXPECT_FALSE(ad.IsLoaded());  // a network that stops filling drops what it had
  ad.LoadAd({});
  Run(1.1);
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_EQ(events.back(), "failed No fill");
}

TEST_F(AdSdkTest, AnAdDestroyedBeforeItsLoadAnswersHearsNothing) {
  sdk.SetConfig({.loadDelay = 0.5});
  sdk.SetFill(Network::AdMob, Kind::Interstitial, true);
  auto ad = std::make_unique<adsdk::InterstitialAd>(sdk.admob(), "unit");
  ad->OnAdLoaded.AddListener([&](const adsdk::AdEventArgs&) { events.push_back("loaded"); });
  ad->LoadAd({});
  // The load is still pending here. The Run below lasts twice the delay, so an answer that ignored
  // the destruction would have reached the list.
  ad.reset();
  Run(1.0);
  EXPECT_TRUE(events.empty());
}

TEST_F(AdSdkTest, ARewardedVideoPaysAfterItsTimeAndClosesWhenThePlayerSaysSo) {
  sdk.SetConfig({.loadDelay = 0.0, .rewardAfter = 5.0});
  sdk.SetFill(Network::AdMob, Kind::Rewarded, true);
  adsdk::RewardBasedVideoAd& video = sdk.admob().rewardBasedVideo();
  video.OnAdOpening.AddListener([&](const adsdk::AdEventArgs&) { events.push_back("opening"); });
  video.OnAdRewarded.AddListener([&](const adsdk::Reward& r) { events.push_back("rewarded " + r.Type); });
  video.OnAdClosed.AddListener([&](const adsdk::AdEventArgs&) { events.push_back("closed"); });
  video.LoadAd({}, "unit");
  // With a delay of zero the video is ready before any frame has run.
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  EXPECT_TRUE(events.empty()) << "nothing is delivered inside the call that showed it";
  ASSERT_TRUE(sdk.showing());
  Run(4.9);
  EXPECT_EQ(events, (std::vector<std::string>{"opening"}));
  // 4.9 s was still short of the reward time; this brings the total to 5.1 s and crosses it.
  Run(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "rewarded coins"}));
  Run(3);
  EXPECT_EQ(events.size(), 2u);  // paid once; the panel waits for the player
  // No frame runs between the click and the checks below, so the closing has to take effect and be
  // reported within the click itself.
  ClickClose();
  EXPECT_FALSE(sdk.showing());
  EXPECT_EQ(events.back(), "closed");
}

TEST_F(AdSdkTest, ARewardedVideoClosedEarlyPaysNothing) {
  sdk.SetConfig({.loadDelay = 0.0, .rewardAfter = 5.0});
  sdk.SetFill(Network::IronSource, Kind::Rewarded, true);
  adsdk::IronSourceSdk& iron = sdk.ironsource();
  iron.Init("key", adsdk::AdUnit::RewardedVideo);
  iron.onRewardedVideoAdRewardedEvent.AddListener(
      [&](const adsdk::IronSourcePlacement&) { events.push_back("rewarded"); });
  iron.onRewardedVideoAdClosedEvent.AddListener([&] { events.push_back("closed"); });
  ASSERT_TRUE(iron.IsRewardedVideoAvailable());
  iron.ShowRewardedVideo();
  Run(2);
  ClickClose();
  // Closed after 2 s, the ad would have paid at 5 s. Running on to 7 s shows that the reward was
  // cancelled, not just late.
  Run(5);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(AdSdkTest, ThePanelNamesTheNetworkAndCountsDown) {
  sdk.SetConfig({.loadDelay = 0.0, .rewardAfter = 5.0});
  sdk.SetFill(Network::AppLovin, Kind::Rewarded, true);
  sdk.applovin().SetSdkKey("key");
  sdk.applovin().InitializeSdk();
  sdk.applovin().LoadRewardedInterstitial();
  sdk.applovin().ShowRewardedInterstitial();
  ASSERT_NE(sdk.panel(), nullptr);
  // A label that does not exist yields a readable text, so the comparison fails with a clear
  // message and no null is followed.
  auto text = [&](const char* name) -> std::string {
    for (engine::Transform* c : sdk.panel()->transform().children()) {
      if (c->gameObject().name == name) return c->gameObject().GetComponent<engine::Text>()->text;
    }
    return "(missing)";
  };
  EXPECT_EQ(text("NetworkName"), "AppLovin");
  EXPECT_EQ(text("Countdown"), "Reward in 5 s");
  // 2.5 s of the 5 remain and the label rounds up to 3. The next Run ends at 5.5 s, past the
  // reward.
  Run(2.5);
  EXPECT_EQ(text("Countdown"), "Reward in 3 s");
  Run(3);
  EXPECT_EQ(text("Countdown"), "Reward earned - close the ad");
}

// A receiver of AppLovin's messages, reached by its object's name.
class MessageReceiver : public engine::Behaviour {
  TT_TYPE(MessageReceiver)
 public:
  std::vector<std::string> got;
  void onAppLovinEventReceived(std::string ev) { got.push_back(std::move(ev)); }
};
TT_REGISTER(MessageReceiver, engine::Behaviour, t) {
  // Binds the method to its name as text, so a sender that knows only names can call it.
  t.op("onAppLovinEventReceived", &MessageReceiver::onAppLovinEventReceived);
}

TEST_F(AdSdkTest, AppLovinSendsItsMessagesToTheNamedObjectLater) {
  e.scenes().LoadImmediately("");
  engine::Scene& scene = e.scenes().persistentScene();
  auto& receiver = scene.CreateObject("Receiver").AddComponent<MessageReceiver>();
  adsdk::AppLovinSdk& lovin = sdk.applovin();
  lovin.SetSdkKey("key");
  lovin.InitializeSdk();
  lovin.SetUnityAdListener("Receiver");
  lovin.PreloadInterstitial();  // no fill
  EXPECT_TRUE(receiver.got.empty());
  Run(0.05);
  EXPECT_EQ(receiver.got, (std::vector<std::string>{"LOADINTERFAILED"}));
  // Preload is not called again: turning the fill on is enough for the loaded message to arrive
  // within the next three frames.
  sdk.SetFill(Network::AppLovin, Kind::Interstitial, true);
  Run(0.05);
  EXPECT_EQ(receiver.got.back(), "LOADEDINTER");
  EXPECT_TRUE(lovin.HasPreloadedInterstitial());
}

}  // namespace
