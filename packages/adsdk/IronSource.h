#pragma once
// ironSource stand-in: initialisation per ad unit, an interstitial that the app loads, a
// rewarded video that the SDK keeps available on its own (the app only asks whether one is),
// an integration check, the app's pause state, and fourteen events delivered later on the
// main thread.

#include <string>

#include "engine/core/Event.h"
#include "packages/adsdk/AdSdk.h"

namespace adsdk {

struct IronSourceError {
  int code = 509;
  std::string description = "No ads to show";
  std::string ToString() const { return std::to_string(code) + " : " + description; }
};

struct IronSourcePlacement {
  std::string name = "DefaultRewardedVideo";
  std::string rewardName = "Coins";
  int rewardAmount = 10;
  std::string ToString() const { return name + " : " + rewardName + " : " + std::to_string(rewardAmount); }
};

enum class AdUnit { RewardedVideo, Interstitial };

class IronSourceSdk {
 public:
  explicit IronSourceSdk(AdSdk& host) : host_(host) {}

  void Init(const std::string& appKey, AdUnit unit);
  bool initialized(AdUnit unit) const { return unit == AdUnit::Interstitial ? interInit_ : rewardedInit_; }
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interReady_; }
  void ShowInterstitial();
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo();
  /// Checks the integration (every part is present in this build).
  void ValidateIntegration();
  bool validated() const { return validated_; }
  void OnApplicationPause(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  engine::Event<> onInterstitialAdReadyEvent;
  engine::Event<const IronSourceError&> onInterstitialAdLoadFailedEvent;
  engine::Event<> onInterstitialAdShowSucceededEvent;
  engine::Event<const IronSourceError&> onInterstitialAdShowFailedEvent;
  engine::Event<> onInterstitialAdClickedEvent;
  engine::Event<> onInterstitialAdOpenedEvent;
  engine::Event<> onInterstitialAdClosedEvent;
  engine::Event<> onRewardedVideoAdOpenedEvent;
  engine::Event<> onRewardedVideoAdClosedEvent;
  engine::Event<bool> onRewardedVideoAvailabilityChangedEvent;
  engine::Event<> onRewardedVideoAdStartedEvent;
  engine::Event<> onRewardedVideoAdEndedEvent;
  engine::Event<const IronSourcePlacement&> onRewardedVideoAdRewardedEvent;
  engine::Event<const IronSourceError&> onRewardedVideoAdShowFailedEvent;

  /// Raises one event now by the name of the adapter's handler ("InterstitialAdReadyEvent",
  /// ...); `text` is the error's description, the placement's name or "true"/"false".
  /// False for an unknown name.
  bool Raise(const std::string& handler, const std::string& text);

  void Reset();
  void FillChanged(Kind kind, bool fills);

 private:
  template <class... A>
  void Post(engine::Event<A...> IronSourceSdk::*event, A... args) {
    host_.Post([this, event, args...] { (this->*event).Invoke(args...); });
  }
  AdSdk& host_;
  bool interInit_ = false, rewardedInit_ = false;
  bool interReady_ = false, interLoading_ = false;
  bool paused_ = false;
  bool validated_ = false;
};

}  // namespace adsdk
