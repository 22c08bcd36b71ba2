#pragma once
// GoogleMobileAdsDemoScript: the AdMob adapter. It initialises the SDK at its first frame,
// keeps an interstitial and a rewarded video loaded, reloads each right after it is shown or
// found missing, keeps the one banner view, and turns the SDK's events into log lines and,
// for a completed rewarded video, into the reward grant.

#include <memory>

#include "engine/core/Behaviour.h"
#include "packages/adsdk/AdMob.h"

namespace game {

class GoogleMobileAdsDemoScript : public engine::Behaviour {
  TT_TYPE(GoogleMobileAdsDemoScript)
 public:
  static engine::Ref<GoogleMobileAdsDemoScript> instance;

  std::unique_ptr<adsdk::BannerView> bannerView;
  std::unique_ptr<adsdk::InterstitialAd> interstitial;
  adsdk::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the SDK's own object
  adsdk::AdRequest request_reward, request_Inter, request_Banner;

  void Start() override;
  void OnDestroy() override;

  /// Shows the loaded interstitial and loads the next; without one, loads one and returns
  /// false.
  bool _ShowInterstitial();
  /// Shows the loaded rewarded video and loads the next; without one, loads one and returns
  /// false.
  bool _ShowRewardBasedVideo();
  void RequestInterstitial();
  void RequestRewardBasedVideo();

  // The banner view: each position operation moves it, then shows it; `ShowBanner` shows it
  // where it last was. Without a view (before the first frame, after a destroy) nothing.
  void ShowBanner_Top();
  void ShowBanner_TopLeft();
  void ShowBanner_TopRight();
  void ShowBanner_Bottom();
  void ShowBanner_BottomLeft();
  void ShowBanner_BottomRight();
  void ShowBanner_Center();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  // Banner events.
  void HandleAdLoaded(const adsdk::AdEventArgs& args);
  void HandleAdFailedToLoad(const adsdk::AdEventArgs& args);
  void HandleAdOpened(const adsdk::AdEventArgs& args);
  void HandleAdClosed(const adsdk::AdEventArgs& args);
  void HandleAdLeftApplication(const adsdk::AdEventArgs& args);
  // Interstitial events.
  void HandleInterstitialLoaded(const adsdk::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(const adsdk::AdEventArgs& args);
  void HandleInterstitialOpened(const adsdk::AdEventArgs& args);
  void HandleInterstitialClosed(const adsdk::AdEventArgs& args);
  void HandleInterstitialLeftApplication(const adsdk::AdEventArgs& args);
  // Rewarded-video events.
  void HandleRewardBasedVideoLoaded(const adsdk::AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(const adsdk::AdEventArgs& args);
  void HandleRewardBasedVideoOpened(const adsdk::AdEventArgs& args);
  void HandleRewardBasedVideoStarted(const adsdk::AdEventArgs& args);
  void HandleRewardBasedVideoClosed(const adsdk::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(const adsdk::Reward& args);
  void HandleRewardBasedVideoLeftApplication(const adsdk::AdEventArgs& args);

 private:
  void MoveAndShow(adsdk::AdPosition position);
  template <class Args>
  std::function<void(const Args&)> Bind(void (GoogleMobileAdsDemoScript::*handler)(const Args&));
};

}  // namespace game
