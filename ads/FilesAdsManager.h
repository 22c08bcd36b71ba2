#pragma once
// FilesAdsManager: the ironSource adapter. It initialises the SDK for both ad units at its
// first frame, keeps an interstitial loading, subscribes its fourteen event handlers and
// passes the app's pause state on. The SDK keeps rewarded videos available on its own.

#include "engine/core/Behaviour.h"
#include "packages/adsdk/IronSource.h"

namespace game {

class FilesAdsManager : public engine::Behaviour {
  TT_TYPE(FilesAdsManager)
 public:
  static engine::Ref<FilesAdsManager> instance;

  /// Becomes `instance` when there is none; a later object stays alive but is not it.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  bool _showInterstitialAd();
  bool _showRewardedVideoAd();
  /// Variants with a fallback: the vendor's "video" zone when no interstitial is ready; a
  /// toast for a player who asked for a rewarded video when none is available.
  void showInterstitialAd();
  void showRewardedVideoAd();

  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const adsdk::IronSourceError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const adsdk::IronSourceError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const adsdk::IronSourcePlacement& placement);
  void RewardedVideoAdShowFailedEvent(const adsdk::IronSourceError& error);
};

}  // namespace game
