#include "ads/AdsLoader.h"

#include <exception>

#include "ads/TestCalling.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/shell/PrefKeys.h"

namespace game {

engine::Ref<AdsLoader> AdsLoader::instance;
AdsLoader::Networks AdsLoader::networks;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  AdsLoader::instance = nullptr;
  AdsLoader::networks = {};
});
}

TT_REGISTER(AdsLoader, engine::Behaviour, t) {
  t.field("instance", &AdsLoader::instance)
      .field("DebugPackage", &AdsLoader::DebugPackage)
      .op("Log", &AdsLoader::Log)
      .op("MainMenu_Ads", &AdsLoader::MainMenu_Ads)
      .op("PauseMenuAds", &AdsLoader::PauseMenuAds)
      .op("Pause_RestartAds", &AdsLoader::Pause_RestartAds)
      .op("Pause_HomeAds", &AdsLoader::Pause_HomeAds)
      .op("GameOver_HomeAds", &AdsLoader::GameOver_HomeAds)
      .op("GameOver_NextAds", &AdsLoader::GameOver_NextAds)
      .op("GameOver_RestartAds", &AdsLoader::GameOver_RestartAds)
      .op("ShowAdmob_Onnly", &AdsLoader::ShowAdmob_Onnly)
      .op("ShowAdmob_Rewarded", &AdsLoader::ShowAdmob_Rewarded)
      .op("ShowVendor_VideoAd", &AdsLoader::ShowVendor_VideoAd)
      .op("ShowVendor_RewardedVideo", &AdsLoader::ShowVendor_RewardedVideo)
      .op("ShowApplovinInterstitialAd", &AdsLoader::ShowApplovinInterstitialAd)
      .op("ShowApplovinRewarded", &AdsLoader::ShowApplovinRewarded)
      .op("ShowApplovinBannerAd", &AdsLoader::ShowApplovinBannerAd)
      .op("ShowIronSourceInterstitial", &AdsLoader::ShowIronSourceInterstitial)
      .op("ShowIronSourceRewarded", &AdsLoader::ShowIronSourceRewarded)
      .op("FreeCash", &AdsLoader::FreeCash)
      .op("ShowBanner", &AdsLoader::ShowBanner)
      .op("HideBanner", &AdsLoader::HideBanner)
      .op("ShowBanner_Top", &AdsLoader::ShowBanner_Top)
      .op("ShowBanner_TopLeft", &AdsLoader::ShowBanner_TopLeft)
      .op("ShowBanner_TopRight", &AdsLoader::ShowBanner_TopRight)
      .op("ShowBanner_Bottom", &AdsLoader::ShowBanner_Bottom)
      .op("ShowBanner_BottomLeft", &AdsLoader::ShowBanner_BottomLeft)
      .op("ShowBanner_BottomRight", &AdsLoader::ShowBanner_BottomRight)
      .op("ShowBanner_Center", &AdsLoader::ShowBanner_Center)
      .op("DestroyBanners", &AdsLoader::DestroyBanners)
      .field("EnableFullscreenCrossPromotion", &AdsLoader::EnableFullscreenCrossPromotion)
      .field("EnableVideoCrossPromotion", &AdsLoader::EnableVideoCrossPromotion)
      .field("fullscreenCrossPromotion", &AdsLoader::fullscreenCrossPromotion)
      .field("videoCrossPromotionHandler", &AdsLoader::videoCrossPromotionHandler)
      .op("FindFullscreenCrosspromo", &AdsLoader::FindFullscreenCrosspromo)
      .op("FindVideoCrossPromoObject", &AdsLoader::FindVideoCrossPromoObject)
      .op("ShowFullScreenCrosspromotional", &AdsLoader::ShowFullScreenCrosspromotional)
      .op("ShowVideoCrosspromotion", &AdsLoader::ShowVideoCrosspromotion);
}

void AdsLoader::Awake() {
  if (!instance) {
    instance = this;
  } else {
    engine::Destroy(&gameObject());
  }
  engine::DontDestroyOnLoad(gameObject());
}

void AdsLoader::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

void AdsLoader::Log(std::string lg) {
  if (!DebugPackage) return;
  auto* panel = engine::Engine::current().scenes().FindObjectOfType<TestCalling>(true);
  if (!panel || !panel->DebugText) return;
  panel->DebugText->text += "\n" + lg;
}

void AdsLoader::Safely(const char* op, const std::function<void()>& fn) {
  engine::Engine::current().logger().Guard([op] { return std::string("AdsLoader.") + op; }, fn);
}

bool AdsLoader::OnPhone() {
  auto* device = engine::Platform::Of(engine::Engine::current()).device;
  return device && device->isMobilePlatform();
}

void AdsLoader::Placement(const char* name) {
  Safely(name, [name] {
    if (networks.placement) networks.placement(name);
  });
}

void AdsLoader::Banner(const char* name) {
  Safely(name, [name] {
    if (networks.banner) networks.banner(name);
  });
}

void AdsLoader::MainMenu_Ads() { Placement("MainMenu_Ads"); }
void AdsLoader::PauseMenuAds() { Placement("PauseMenuAds"); }
void AdsLoader::Pause_RestartAds() { Placement("Pause_RestartAds"); }
void AdsLoader::Pause_HomeAds() { Placement("Pause_HomeAds"); }
void AdsLoader::GameOver_HomeAds() { Placement("GameOver_HomeAds"); }
void AdsLoader::GameOver_NextAds() { Placement("GameOver_NextAds"); }
void AdsLoader::GameOver_RestartAds() { Placement("GameOver_RestartAds"); }

void AdsLoader::ShowAdmob_Onnly() {
  if (!OnPhone()) return;
  Safely("ShowAdmob_Onnly", [] {
    bool shown = networks.admobInterstitial && networks.admobInterstitial();
    if (!shown) engine::Engine::current().logger().Info("Ad not available");
  });
}

void AdsLoader::ShowAdmob_Rewarded() {
  if (!OnPhone()) return;
  Safely("ShowAdmob_Rewarded", [] {
    if (networks.admobRewarded) networks.admobRewarded();
  });
}

void AdsLoader::ShowVendor_VideoAd() {
  if (!OnPhone()) return;
  Safely("ShowVendor_VideoAd", [] {
    if (networks.vendorShow) networks.vendorShow("video");
  });
}

void AdsLoader::ShowVendor_RewardedVideo() {
  if (!OnPhone()) return;
  Safely("ShowVendor_RewardedVideo", [] {
    if (networks.vendorShow) networks.vendorShow("rewardedVideo");
  });
}

void AdsLoader::ShowApplovinInterstitialAd() {
  if (!OnPhone()) return;
  Safely("ShowApplovinInterstitialAd", [] {
    if (networks.applovinInterstitial) networks.applovinInterstitial();
  });
}

void AdsLoader::ShowApplovinRewarded() {
  if (!OnPhone()) return;
  Safely("ShowApplovinRewarded", [] {
    if (networks.applovinRewarded) networks.applovinRewarded();
  });
}

void AdsLoader::ShowApplovinBannerAd() {
  if (!OnPhone()) return;
  Safely("ShowApplovinBannerAd", [] {
    if (networks.applovinBanner) networks.applovinBanner();
  });
}

void AdsLoader::ShowIronSourceInterstitial() {
  if (!OnPhone()) return;
  Safely("ShowIronSourceInterstitial", [] {
    if (networks.ironSourceInterstitial) networks.ironSourceInterstitial();
  });
}

void AdsLoader::ShowIronSourceRewarded() {
  if (!OnPhone()) return;
  Safely("ShowIronSourceRewarded", [] {
    if (networks.ironSourceRewarded) networks.ironSourceRewarded();
  });
}

void AdsLoader::FreeCash(bool isDouble) {
  Safely("FreeCash", [isDouble] {
    engine::PlayerPrefs::SetString(keys::IsFreeCash, keys::Yes);
    if (isDouble) {
      engine::PlayerPrefs::SetInt(keys::DoubleReward, 1);
    } else {
      engine::PlayerPrefs::SetInt(keys::FreeCash, 1);
    }
    if (networks.placement) networks.placement("FreeCash");
  });
}

void AdsLoader::ShowBanner() { Banner("ShowBanner"); }
void AdsLoader::HideBanner() { Banner("HideBanner"); }
void AdsLoader::ShowBanner_Top() { Banner("ShowBanner_Top"); }
void AdsLoader::ShowBanner_TopLeft() { Banner("ShowBanner_TopLeft"); }
void AdsLoader::ShowBanner_TopRight() { Banner("ShowBanner_TopRight"); }
void AdsLoader::ShowBanner_Bottom() { Banner("ShowBanner_Bottom"); }
void AdsLoader::ShowBanner_BottomLeft() { Banner("ShowBanner_BottomLeft"); }
void AdsLoader::ShowBanner_BottomRight() { Banner("ShowBanner_BottomRight"); }
void AdsLoader::ShowBanner_Center() { Banner("ShowBanner_Center"); }
void AdsLoader::DestroyBanners() { Banner("DestroyBanners"); }

}  // namespace game
