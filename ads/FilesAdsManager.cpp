/*
 * Connects the game to ironSource through one shared object, `instance`. Start initialises the SDK
 * and subscribes the handlers, after which control comes back from two sides: show calls from the
 * game and events from the SDK. The show methods ask the SDK whether an ad is ready at the moment
 * of the call, and no readiness is stored here. Most handlers just log; the exceptions are the
 * closed interstitial, which loads the next one, and the rewarded event, which pays the grant.
 */
#include "ads/FilesAdsManager.h"

#include "ads/AdIds.h"
#include "ads/AdKit.h"
#include "ads/AdsLoader.h"
#include "ads/OnRewardedComplete.h"
#include "engine/core/Statics.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/shell/PrefKeys.h"
#include "packages/toast/NativeToast.h"

namespace game {

using adkit::DebugLog;
using adkit::EngineLog;

engine::Ref<FilesAdsManager> FilesAdsManager::instance;
namespace {
// The constant is there for its side effect: it registers, during static initialization, a
// callback that empties `instance` on a static reset.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { FilesAdsManager::instance = nullptr; });
}

// Operations are found by these texts at run time, so renaming a method without its text, or the
// reverse, is not caught by the compiler. The underscored and plain names are different operations
// and both must stay registered.
TT_REGISTER(FilesAdsManager, engine::Behaviour, t) {
  t.field("instance", &FilesAdsManager::instance)
      .op("_showInterstitialAd", &FilesAdsManager::_showInterstitialAd)
      .op("_showRewardedVideoAd", &FilesAdsManager::_showRewardedVideoAd)
      .op("showInterstitialAd", &FilesAdsManager::showInterstitialAd)
      .op("showRewardedVideoAd", &FilesAdsManager::showRewardedVideoAd);
}

void FilesAdsManager::Awake() {
  if (!instance) instance = this;
}

void FilesAdsManager::OnDestroy() {
  // Only the object that holds the role gives it up; destroying a later duplicate leaves
  // `instance` alone.
  if (instance.Get() == this) instance = nullptr;
}

void FilesAdsManager::Start() {
  adsdk::IronSourceSdk& sdk = adkit::Sdk().ironsource();
  AdIds* ids = AdIds::_instance.Get();
  // Without an AdIds object the SDK is still initialised, with an empty key, so the calls below
  // need no separate path.
  const std::string key = ids ? ids->IronSourceAdId : std::string();
  sdk.Init(key, adsdk::AdUnit::RewardedVideo);
  sdk.Init(key, adsdk::AdUnit::Interstitial);
  sdk.LoadInterstitial();

  // The SDK keeps the listeners, and they are not removed in OnDestroy. Each one therefore
  // captures a Ref instead of a bare `this` and tests it before the call, so an event that arrives
  // after the reference has gone empty is ignored.
  engine::Ref<FilesAdsManager> self(this);
  // Wraps a member function of any signature: the generic inner lambda forwards whatever arguments
  // the event carries, so one helper serves handlers with no argument, an error, a flag or a
  // placement.
  auto on = [self](auto handler) {
    return [self, handler](auto&&... args) {
      if (self) (self.Get()->*handler)(args...);
    };
  };
  sdk.onInterstitialAdReadyEvent.AddListener(on(&FilesAdsManager::InterstitialAdReadyEvent));
  sdk.onInterstitialAdLoadFailedEvent.AddListener(on(&FilesAdsManager::InterstitialAdLoadFailedEvent));
  sdk.onInterstitialAdShowSucceededEvent.AddListener(on(&FilesAdsManager::InterstitialAdShowSucceededEvent));
  sdk.onInterstitialAdShowFailedEvent.AddListener(on(&FilesAdsManager::InterstitialAdShowFailedEvent));
  sdk.onInterstitialAdClickedEvent.AddListener(on(&FilesAdsManager::InterstitialAdClickedEvent));
  sdk.onInterstitialAdOpenedEvent.AddListener(on(&FilesAdsManager::InterstitialAdOpenedEvent));
  sdk.onInterstitialAdClosedEvent.AddListener(on(&FilesAdsManager::InterstitialAdClosedEvent));
  sdk.onRewardedVideoAdOpenedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdOpenedEvent));
  sdk.onRewardedVideoAdClosedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdClosedEvent));
  sdk.onRewardedVideoAvailabilityChangedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAvailabilityChangedEvent));
  sdk.onRewardedVideoAdStartedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdStartedEvent));
  sdk.onRewardedVideoAdEndedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdEndedEvent));
  sdk.onRewardedVideoAdRewardedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdRewardedEvent));
  sdk.onRewardedVideoAdShowFailedEvent.AddListener(on(&FilesAdsManager::RewardedVideoAdShowFailedEvent));
  sdk.ValidateIntegration();
}

void FilesAdsManager::OnApplicationPause(bool paused) {
  // Pause changes come from the app and can arrive when there is no SDK, so this uses FindSdk and
  // its null result instead of Sdk.
  if (adsdk::AdSdk* sdk = adkit::FindSdk()) sdk->ironsource().OnApplicationPause(paused);
}

bool FilesAdsManager::_showInterstitialAd() {
  adsdk::AdSdk& host = adkit::Sdk();
  // Noted before the readiness test, so the record counts requests and not ads shown. The result
  // tells the caller which of the two it was.
  host.NoteShowRequest(adsdk::Network::IronSource, adsdk::Kind::Interstitial);
  adsdk::IronSourceSdk& sdk = host.ironsource();
  if (sdk.IsInterstitialReady()) {
    sdk.ShowInterstitial();
    return true;
  }
  // A miss starts a load, so that a later request can succeed; this call still returns false and
  // does not wait for it.
  sdk.LoadInterstitial();
  DebugLog("IronSource interstitial not available yet.");
  return false;
}

bool FilesAdsManager::_showRewardedVideoAd() {
  adsdk::AdSdk& host = adkit::Sdk();
  host.NoteShowRequest(adsdk::Network::IronSource, adsdk::Kind::Rewarded);
  adsdk::IronSourceSdk& sdk = host.ironsource();
  if (sdk.IsRewardedVideoAvailable()) {
    sdk.ShowRewardedVideo();
    return true;
  }
  // Unlike the interstitial, a miss here requests no load, because the SDK refills rewarded videos
  // itself.
  return false;
}

// Differs from _showInterstitialAd in that it notes no show request and returns nothing. On a miss
// it starts a load for the next time and hands this turn to AdsLoader, if one exists.
void FilesAdsManager::showInterstitialAd() {
  adsdk::IronSourceSdk& sdk = adkit::Sdk().ironsource();
  if (sdk.IsInterstitialReady()) {
    sdk.ShowInterstitial();
    return;
  }
  sdk.LoadInterstitial();
  if (AdsLoader::instance) AdsLoader::instance->ShowVendor_VideoAd();
}

void FilesAdsManager::showRewardedVideoAd() {
  adsdk::IronSourceSdk& sdk = adkit::Sdk().ironsource();
  if (sdk.IsRewardedVideoAvailable()) {
    sdk.ShowRewardedVideo();
    return;
  }
  EngineLog("FilesAdsManager --> no rewarded video available");
  // The toast appears only when the stored preference equals keys::Yes; with the preference unset
  // or different, the miss is just logged.
  if (engine::PlayerPrefs::GetString(keys::IsFreeCash, "") == keys::Yes) {
    // The short native toast, as the game's toast helper shows it.
    toast::CallStatic(toast::kToastClass, "showToast", "Sorry! No Video Available.", toast::CurrentActivity(), false);
  }
}

void FilesAdsManager::InterstitialAdReadyEvent() {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdReadyEvent()");
  DebugLog("IronSource Interstitial Ad Ready Event Received.");
}
// A failed load is not retried here. The next attempt comes from a show method that finds no
// interstitial ready.
void FilesAdsManager::InterstitialAdLoadFailedEvent(const adsdk::IronSourceError& error) {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdLoadFailedEvent() - Error: " + error.ToString());
  DebugLog("IronSource Interstitial Ad Failed To Load Event Received: " + error.ToString());
}
void FilesAdsManager::InterstitialAdShowSucceededEvent() {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdShowSucceededEvent()");
  DebugLog("IronSource Interstitial Ad Show Successful Event Received.");
}
void FilesAdsManager::InterstitialAdShowFailedEvent(const adsdk::IronSourceError& error) {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdShowFailedEvent() error: " + error.ToString());
  DebugLog("IronSource Interstitial Ad Failed To Show Event Received: " + error.ToString());
}
void FilesAdsManager::InterstitialAdClickedEvent() {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdClickedEvent()");
  DebugLog("IronSource Interstitial Ad Click Event.");
}
void FilesAdsManager::InterstitialAdOpenedEvent() {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdOpenedEvent()");
  DebugLog("IronSource Interstitial Ad Open Event Received.");
}
void FilesAdsManager::InterstitialAdClosedEvent() {
  EngineLog("FilesAdsManager --> Callback: InterstitialAdClosedEvent()");
  DebugLog("IronSource Interstitial Ad Close Event Received.");
  // Loading on close is what has the next interstitial under way before it is asked for, since the
  // show methods load only on a miss. The close event may come when the SDK is gone, hence the
  // null test.
  if (adsdk::AdSdk* sdk = adkit::FindSdk()) sdk->ironsource().LoadInterstitial();
}
void FilesAdsManager::RewardedVideoAdOpenedEvent() {
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdOpenedEvent()");
  DebugLog("IronSource Rewarded Ad Open Event Received.");
}
// Closing pays nothing: the grant hangs on the rewarded event alone, so a video closed without
// that event gives no reward.
void FilesAdsManager::RewardedVideoAdClosedEvent() {
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdClosedEvent()");
  DebugLog("IronSource Rewarded Ad Close Event Received.");
}
// The flag is only logged. The show methods query the SDK directly, so no copy can fall out of
// step with it.
void FilesAdsManager::RewardedVideoAvailabilityChangedEvent(bool available) {
  const std::string text = available ? "True" : "False";
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAvailabilityChangedEvent() available:" + text);
  DebugLog("IronSource Rewarded Ad Availability Changed " + text + " Event Received.");
}
void FilesAdsManager::RewardedVideoAdStartedEvent() {
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdStartedEvent()");
  DebugLog("IronSource Rewarded Ad Started Event Received.");
}
void FilesAdsManager::RewardedVideoAdEndedEvent() {
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdEndedEvent()");
  DebugLog("IronSource Rewarded Ad Ended Event Received.");
}
void FilesAdsManager::RewardedVideoAdRewardedEvent(const adsdk::IronSourcePlacement& placement) {
  // The grant comes first, ahead of the logging. The placement is used for the log text alone and
  // does not affect what is paid.
  OnRewardedComplete::Grant();
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdRewardedEvent() placement: " + placement.ToString());
  DebugLog("IronSource Rewarded Ad Give Reward Event Received.");
}
void FilesAdsManager::RewardedVideoAdShowFailedEvent(const adsdk::IronSourceError& error) {
  EngineLog("FilesAdsManager --> Callback: RewardedVideoAdShowFailedEvent() error: " + error.ToString());
}

}  // namespace game
