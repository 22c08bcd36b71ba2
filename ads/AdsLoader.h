#pragma once
// AdsLoader: the one ad object of the run. Every screen reaches the ad layer through its
// static `instance` with fire-and-forget calls: each returns at once, returns nothing, and
// never lets a failure reach its caller. It survives every scene load; a copy in a later
// scene destroys itself.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class AdsLoader : public engine::Behaviour {
  TT_TYPE(AdsLoader)
 public:
  static engine::Ref<AdsLoader> instance;

  /// Scene setting: when true, `Log` writes to the test panel.
  bool DebugPackage = false;
  /// The app setting the scenes give `DebugPackage` from: "true" turns it on.
  static constexpr const char* kDebugPackageSetting = "adsDebugPackage";

  void Awake() override;
  void OnDestroy() override;

  /// The ad kit's debug output: appends "\n" + lg to the test panel's text when
  /// `DebugPackage` is on and a panel exists. Never writes to the engine log.
  void Log(std::string lg);

  // ---- placement requests (the network order of each placement rotates per request) ----
  void MainMenu_Ads();
  void PauseMenuAds();
  void Pause_RestartAds();
  void Pause_HomeAds();
  void GameOver_HomeAds();
  void GameOver_NextAds();
  void GameOver_RestartAds();

  // ---- single-network wrappers: only on Android and iOS ----
  void ShowAdmob_Onnly();
  void ShowAdmob_Rewarded();
  void ShowVendor_VideoAd();
  void ShowVendor_RewardedVideo();
  void ShowApplovinInterstitialAd();
  void ShowApplovinRewarded();
  void ShowApplovinBannerAd();
  void ShowIronSourceInterstitial();
  void ShowIronSourceRewarded();

  /// A rewarded request for free cash (`isDouble`: doubles the daily reward instead). The
  /// pending flag is left in the preference store and paid when any video completes.
  void FreeCash(bool isDouble);

  // ---- banners ----
  void ShowBanner();
  void HideBanner();
  void ShowBanner_Top();
  void ShowBanner_TopLeft();
  void ShowBanner_TopRight();
  void ShowBanner_Bottom();
  void ShowBanner_BottomLeft();
  void ShowBanner_BottomRight();
  void ShowBanner_Center();
  void DestroyBanners();

  /// Where the ad networks plug in. Each answers whether its network started showing an ad;
  /// an absent network shows nothing. Set by the network adapters when they start.
  struct Networks {
    std::function<bool()> admobInterstitial;
    std::function<bool()> admobRewarded;
    std::function<bool(const std::string& zone)> vendorShow;
    std::function<bool()> applovinInterstitial;
    std::function<bool()> applovinRewarded;
    std::function<void()> applovinBanner;
    std::function<bool()> ironSourceInterstitial;
    std::function<bool()> ironSourceRewarded;
    std::function<void(const std::string& placement)> placement;
    std::function<void(const std::string& op)> banner;
  };
  static Networks networks;

  // ---- cross-promotion: the fullscreen window and video of the loaded scene ----
  /// Scene settings; the app settings "enableFullscreenPromo" and "enableVideoPromo" give them.
  bool EnableFullscreenCrossPromotion = true;
  bool EnableVideoCrossPromotion = true;
  /// Found at run time: the active FullscreenCrossPromotionHandler / VideoCrossPromotionHandler.
  engine::Ref<engine::Behaviour> fullscreenCrossPromotion;
  engine::Ref<engine::Behaviour> videoCrossPromotionHandler;
  /// False when switched off; else looks for an active handler in the loaded scenes, keeps it
  /// and answers whether one was found (a red reminder in the log when none is).
  bool FindFullscreenCrosspromo();
  bool FindVideoCrossPromoObject();
  /// Finds the handler again and opens its window / plays its fullscreen video.
  void ShowFullScreenCrosspromotional();
  void ShowVideoCrosspromotion();
  void Start() override;

 private:
  /// Runs one ad call, catching and logging anything it throws.
  void Safely(const char* op, const std::function<void()>& fn);
  static bool OnPhone();
  void Placement(const char* name);
  void Banner(const char* name);
};

}  // namespace game
