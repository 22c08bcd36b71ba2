#pragma once
// AdIds: the identifiers the ad network adapters initialise with. Their values belong to the
// publisher's network accounts: the scene gives them from the app's settings (whose defaults
// are harmless test values), never from code.

#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Settings;
}

namespace game {

class AdIds : public engine::Behaviour {
  TT_TYPE(AdIds)
 public:
  static engine::Ref<AdIds> _instance;

  // Set in the scene.
  std::string AdmobAppId;
  std::string AdmobBannerId;
  std::string AdmobInterstitialId;
  std::string AdmobRewardedVideoId;
  std::string VendorAdId;
  std::string IronSourceAdId;

  /// A second object destroys itself and does nothing else.
  void Awake() override;
  void OnDestroy() override;

  /// The settings that hold the identifiers and the AppLovin SDK key.
  static constexpr const char* kAdmobAppId = "admobAppId";
  static constexpr const char* kAdmobBannerId = "admobBannerId";
  static constexpr const char* kAdmobInterstitialId = "admobInterstitialId";
  static constexpr const char* kAdmobRewardedVideoId = "admobRewardedVideoId";
  static constexpr const char* kVendorAdId = "vendorAdId";
  static constexpr const char* kIronSourceAdId = "ironSourceAdId";
  static constexpr const char* kApplovinSdkKey = "applovinSdkKey";
  /// Defines the seven settings with test values.
  static void DefineSettings(engine::Settings& settings);
  /// Fills the six fields from `settings`, as the scene does.
  void ReadSettings(const engine::Settings& settings);
};

}  // namespace game
