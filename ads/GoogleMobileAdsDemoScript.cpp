/*
 * Connects the game to AdMob through one shared object, `instance`, and runs three ad formats: a
 * banner, an interstitial and a rewarded video. Start creates or fetches the ad objects, attaches
 * the handlers and requests the first ads. Later calls show what has loaded: the show methods for
 * the two fullscreen formats report success as a bool and request another ad, while the banner is
 * loaded once and then only moved, shown or hidden. Events come back through Bind to the handlers,
 * which log them; the rewarded one also pays the grant.
 */
#include "ads/GoogleMobileAdsDemoScript.h"

#include <cstdio>

#include "ads/AdIds.h"
#include "ads/AdKit.h"
#include "ads/OnRewardedComplete.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"

namespace game {

using adkit::DebugLog;
using adkit::EngineLog;

engine::Ref<GoogleMobileAdsDemoScript> GoogleMobileAdsDemoScript::instance;
namespace {
// Evaluated for its side effect during static initialization: it registers the callback that
// empties `instance` on a static reset.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { GoogleMobileAdsDemoScript::instance = nullptr; });

// "%g" drops trailing zeros, so 10.0 reads "10" and 0.5 reads "0.5". It keeps six significant
// digits, so 1000000 becomes "1e+06"; the text is fit for logs, not for calculation. Its longest
// output is far below 32 characters.
std::string AmountText(double amount) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", amount);
  return buf;
}
}  // namespace

// The texts are the names by which operations are looked up at run time, so a renamed method needs
// its text kept in step with callers; the compiler does not check it.
TT_REGISTER(GoogleMobileAdsDemoScript, engine::Behaviour, t) {
  t.field("instance", &GoogleMobileAdsDemoScript::instance)
      .op("_ShowInterstitial", &GoogleMobileAdsDemoScript::_ShowInterstitial)
      .op("_ShowRewardBasedVideo", &GoogleMobileAdsDemoScript::_ShowRewardBasedVideo)
      .op("RequestInterstitial", &GoogleMobileAdsDemoScript::RequestInterstitial)
      .op("RequestRewardBasedVideo", &GoogleMobileAdsDemoScript::RequestRewardBasedVideo)
      .op("ShowBanner_Top", &GoogleMobileAdsDemoScript::ShowBanner_Top)
      .op("ShowBanner_TopLeft", &GoogleMobileAdsDemoScript::ShowBanner_TopLeft)
      .op("ShowBanner_TopRight", &GoogleMobileAdsDemoScript::ShowBanner_TopRight)
      .op("ShowBanner_Bottom", &GoogleMobileAdsDemoScript::ShowBanner_Bottom)
      .op("ShowBanner_BottomLeft", &GoogleMobileAdsDemoScript::ShowBanner_BottomLeft)
      .op("ShowBanner_BottomRight", &GoogleMobileAdsDemoScript::ShowBanner_BottomRight)
      .op("ShowBanner_Center", &GoogleMobileAdsDemoScript::ShowBanner_Center)
      .op("ShowBanner", &GoogleMobileAdsDemoScript::ShowBanner)
      .op("HideBanner", &GoogleMobileAdsDemoScript::HideBanner)
      .op("DestroyBanner", &GoogleMobileAdsDemoScript::DestroyBanner);
}

// Turns a member function into a listener that is harmless once this object is gone: it holds a
// Ref, not a bare `this`, and skips the call when the Ref is empty. Args is deduced from the
// handler, so the same helper serves AdEventArgs and Reward events.
template <class Args>
std::function<void(const Args&)> GoogleMobileAdsDemoScript::Bind(
    void (GoogleMobileAdsDemoScript::*handler)(const Args&)) {
  engine::Ref<GoogleMobileAdsDemoScript> self(this);
  return [self, handler](const Args& args) {
    if (self) (self.Get()->*handler)(args);
  };
}

void GoogleMobileAdsDemoScript::Start() {
  if (!instance) {
    instance = this;
  } else if (instance.Get() != this) {
    engine::Destroy(&gameObject());
  }
  AdIds* ids = AdIds::_instance.Get();
  adsdk::AdMobSdk& sdk = adkit::Sdk().admob();
  // Without an AdIds object the app id is empty, as are the ad unit ids below; the setup still
  // runs to its end.
  sdk.Initialize(ids ? ids->AdmobAppId : std::string());

  // Each format has one request, built once here and used again for its later loads, so these must
  // be set before the first load call below.
  request_reward = adsdk::AdRequest::Builder().Build();
  request_Inter = adsdk::AdRequest::Builder().Build();
  request_Banner = adsdk::AdRequest::Builder().Build();

  // The rewarded video belongs to the SDK, and this is a plain pointer to it, whereas the
  // interstitial and banner are owned here. Listeners added to it can therefore outlast this
  // behaviour, which is why they go through the check in Bind.
  rewardBasedVideo = &sdk.rewardBasedVideo();
  rewardBasedVideo->OnAdLoaded.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoLoaded));
  rewardBasedVideo->OnAdFailedToLoad.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoFailedToLoad));
  rewardBasedVideo->OnAdOpening.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoOpened));
  rewardBasedVideo->OnAdStarted.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoStarted));
  rewardBasedVideo->OnAdRewarded.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoRewarded));
  rewardBasedVideo->OnAdClosed.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoClosed));
  rewardBasedVideo->OnAdLeavingApplication.AddListener(
      Bind(&GoogleMobileAdsDemoScript::HandleRewardBasedVideoLeftApplication));

  // The ad unit id is fixed at construction, so a changed id needs a new InterstitialAd. The
  // handlers are attached before the first load, which RequestInterstitial starts at the end of
  // Start, so that no event of that load is missed.
  interstitial = std::make_unique<adsdk::InterstitialAd>(sdk, ids ? ids->AdmobInterstitialId : std::string());
  interstitial->OnAdLoaded.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleInterstitialLoaded));
  interstitial->OnAdFailedToLoad.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleInterstitialFailedToLoad));
  interstitial->OnAdOpening.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleInterstitialOpened));
  interstitial->OnAdClosed.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleInterstitialClosed));
  interstitial->OnAdLeavingApplication.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleInterstitialLeftApplication));

  // Bottom is the position the banner keeps until one of the positioned show methods changes it.
  bannerView = std::make_unique<adsdk::BannerView>(sdk, ids ? ids->AdmobBannerId : std::string(), adsdk::AdSize::Banner,
                                                   adsdk::AdPosition::Bottom);
  bannerView->OnAdLoaded.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleAdLoaded));
  bannerView->OnAdFailedToLoad.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleAdFailedToLoad));
  bannerView->OnAdOpening.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleAdOpened));
  bannerView->OnAdClosed.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleAdClosed));
  bannerView->OnAdLeavingApplication.AddListener(Bind(&GoogleMobileAdsDemoScript::HandleAdLeftApplication));
  // This is the only banner load in the class. It comes after the listeners so that they see its
  // result, and the show methods then work on the banner requested here.
  bannerView->LoadAd(request_Banner);
  bannerView->Hide();  // banners appear only on request

  // The first requests come last because both methods return at once while their ad object is
  // null.
  RequestRewardBasedVideo();
  RequestInterstitial();
}

void GoogleMobileAdsDemoScript::OnDestroy() {
  // The test keeps a destroyed duplicate from clearing the reference to the object that is still
  // in use.
  if (instance.Get() == this) instance = nullptr;
}

bool GoogleMobileAdsDemoScript::_ShowInterstitial() {
  // Noted before the test for a loaded ad, so requests that end with nothing shown are recorded
  // too.
  adkit::Sdk().NoteShowRequest(adsdk::Network::AdMob, adsdk::Kind::Interstitial);
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    RequestInterstitial();
    return true;
  }
  // On a miss the new request serves a later call; this one returns false without waiting for the
  // load.
  RequestInterstitial();
  DebugLog("Admob interstitial not available yet.");
  return false;
}

// Both outcomes end in a new request, so a further video is asked for whether or not one was
// shown. The result says only whether Show was called, not whether the player earned the reward.
bool GoogleMobileAdsDemoScript::_ShowRewardBasedVideo() {
  adkit::Sdk().NoteShowRequest(adsdk::Network::AdMob, adsdk::Kind::Rewarded);
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    RequestRewardBasedVideo();
    return true;
  }
  RequestRewardBasedVideo();
  return false;
}

void GoogleMobileAdsDemoScript::RequestInterstitial() {
  // The ad object does not exist until Start has run, and this method can be called by name before
  // that; such a call does nothing.
  if (!interstitial) return;
  // One InterstitialAd object serves all loads, so its previous ad is released before the next is
  // requested.
  interstitial->Destroy();
  interstitial->LoadAd(request_Inter);
}

void GoogleMobileAdsDemoScript::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) return;
  AdIds* ids = AdIds::_instance.Get();
  // The rewarded video takes its ad unit id with each load, unlike the interstitial, so the id is
  // read afresh from AdIds every time.
  rewardBasedVideo->LoadAd(request_reward, ids ? ids->AdmobRewardedVideoId : std::string());
}

// ---- banner ----

void GoogleMobileAdsDemoScript::MoveAndShow(adsdk::AdPosition position) {
  if (!bannerView) return;
  // The position is set before Show so that a hidden banner does not first appear in its old
  // place.
  bannerView->SetPosition(position);
  bannerView->Show();
}
void GoogleMobileAdsDemoScript::ShowBanner_Top() { MoveAndShow(adsdk::AdPosition::Top); }
void GoogleMobileAdsDemoScript::ShowBanner_TopLeft() { MoveAndShow(adsdk::AdPosition::TopLeft); }
void GoogleMobileAdsDemoScript::ShowBanner_TopRight() { MoveAndShow(adsdk::AdPosition::TopRight); }
void GoogleMobileAdsDemoScript::ShowBanner_Bottom() { MoveAndShow(adsdk::AdPosition::Bottom); }
void GoogleMobileAdsDemoScript::ShowBanner_BottomLeft() { MoveAndShow(adsdk::AdPosition::BottomLeft); }
void GoogleMobileAdsDemoScript::ShowBanner_BottomRight() { MoveAndShow(adsdk::AdPosition::BottomRight); }
void GoogleMobileAdsDemoScript::ShowBanner_Center() { MoveAndShow(adsdk::AdPosition::Center); }
// Sets no position, so the banner appears where it was last put: after ShowBanner_Top and
// HideBanner that is the top, and before any positioned call it is the bottom.
void GoogleMobileAdsDemoScript::ShowBanner() {
  if (bannerView) bannerView->Show();
}
void GoogleMobileAdsDemoScript::HideBanner() {
  if (bannerView) bannerView->Hide();
}
void GoogleMobileAdsDemoScript::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void GoogleMobileAdsDemoScript::HandleAdLoaded(const adsdk::AdEventArgs&) {
  EngineLog("HandleAdLoaded event received");
}
// A failed banner load is logged and not retried.
void GoogleMobileAdsDemoScript::HandleAdFailedToLoad(const adsdk::AdEventArgs& args) {
  EngineLog("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void GoogleMobileAdsDemoScript::HandleAdOpened(const adsdk::AdEventArgs&) {
  EngineLog("HandleAdOpened event received");
}
void GoogleMobileAdsDemoScript::HandleAdClosed(const adsdk::AdEventArgs&) {
  EngineLog("HandleAdClosed event received");
}
void GoogleMobileAdsDemoScript::HandleAdLeftApplication(const adsdk::AdEventArgs&) {
  EngineLog("HandleAdLeftApplication event received");
}

// ---- interstitial ----

void GoogleMobileAdsDemoScript::HandleInterstitialLoaded(const adsdk::AdEventArgs& args) {
  EngineLog("HandleInterstitialLoaded event received");
  DebugLog("Google Mobile Interstitial Ads Loaded Event Received: " + args.ToString());
}
// No retry is made here. The next attempt comes from the next RequestInterstitial call, whether
// made by name or from _ShowInterstitial.
void GoogleMobileAdsDemoScript::HandleInterstitialFailedToLoad(const adsdk::AdEventArgs& args) {
  EngineLog("HandleInterstitialFailedToLoad event received with message: " + args.Message);
  DebugLog("Google Mobile Interstitial Ads Event Received Failed To Load: " + args.ToString());
}
void GoogleMobileAdsDemoScript::HandleInterstitialOpened(const adsdk::AdEventArgs& args) {
  EngineLog("HandleInterstitialOpened event received");
  DebugLog("Google Mobile Interstitial Ad Open Event Received: " + args.ToString());
}
// Closing starts no load, because _ShowInterstitial makes the following request itself.
void GoogleMobileAdsDemoScript::HandleInterstitialClosed(const adsdk::AdEventArgs& args) {
  EngineLog("HandleInterstitialClosed event received");
  DebugLog("Google Mobile Interstitial Ad Close Event Received: " + args.ToString());
}
void GoogleMobileAdsDemoScript::HandleInterstitialLeftApplication(const adsdk::AdEventArgs&) {
  EngineLog("HandleInterstitialLeftApplication event received");
}

// ---- rewarded video ----

void GoogleMobileAdsDemoScript::HandleRewardBasedVideoLoaded(const adsdk::AdEventArgs& args) {
  EngineLog("HandleRewardBasedVideoLoaded event received");
  DebugLog("Google Mobile Rewarded Ad Loaded Event Received: " + args.ToString());
}
// As with the interstitial, a failure is only logged, and the next request to show a video starts
// the next load.
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoFailedToLoad(const adsdk::AdEventArgs& args) {
  EngineLog("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
  DebugLog("Google Mobile Rewarded Ad Failed To Load Event Received: " + args.ToString());
}
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoOpened(const adsdk::AdEventArgs& args) {
  EngineLog("HandleRewardBasedVideoOpened event received");
  DebugLog("Google Mobile Rewarded Ad Open Event Received: " + args.ToString());
}
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoStarted(const adsdk::AdEventArgs& args) {
  EngineLog("HandleRewardBasedVideoStarted event received");
  DebugLog("Google Mobile Rewarded Ad Started Event Received: " + args.ToString());
}
// Closing pays nothing, so a video left before the rewarded event brings no grant.
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoClosed(const adsdk::AdEventArgs& args) {
  EngineLog("HandleRewardBasedVideoClosed event received");
  DebugLog("Google Mobile Rewarded Ad Closed Event Received: " + args.ToString());
}
// The amount and type serve the log text only. Grant takes no argument, so a reward of 10 and one
// of 50 are paid alike.
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoRewarded(const adsdk::Reward& args) {
  EngineLog("HandleRewardBasedVideoRewarded event received for " + AmountText(args.Amount) + " " + args.Type);
  OnRewardedComplete::Grant();
  DebugLog("Google Mobile Rewarded Ad Give Reward Event Received: " + args.ToString());
}
void GoogleMobileAdsDemoScript::HandleRewardBasedVideoLeftApplication(const adsdk::AdEventArgs&) {
  EngineLog("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
