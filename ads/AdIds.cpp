/*
 * Keeps one live holder of the ad network identifiers and copies their values from the app's
 * settings into its fields. Awake claims the static reference and OnDestroy gives it up.
 * DefineSettings supplies a default for each key, and ReadSettings copies six of those keys into
 * the fields. The AppLovin key is defined here too but has no field.
 */
#include "ads/AdIds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/platform/Settings.h"

namespace game {

engine::Ref<AdIds> AdIds::_instance;
namespace {
// The static reference belongs to no object, so this callback gives the engine a way to empty it.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { AdIds::_instance = nullptr; });
}

TT_REGISTER(AdIds, engine::Behaviour, t) {
  t.field("_instance", &AdIds::_instance)
      .field("AdmobAppId", &AdIds::AdmobAppId)
      .field("AdmobBannerId", &AdIds::AdmobBannerId)
      .field("AdmobInterstitialId", &AdIds::AdmobInterstitialId)
      .field("AdmobRewardedVideoId", &AdIds::AdmobRewardedVideoId)
      .field("VendorAdId", &AdIds::VendorAdId)
      .field("IronSourceAdId", &AdIds::IronSourceAdId);
}

void AdIds::Awake() {
  // The comparison with this lets the holder itself pass, so only a different object is destroyed.
  if (_instance && _instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  _instance = this;
}

void AdIds::OnDestroy() {
  // A destroyed duplicate must not clear the reference, which still points at the surviving
  // object.
  if (_instance.Get() == this) _instance = nullptr;
}

void AdIds::DefineSettings(engine::Settings& settings) {
  // Test values: a build for the stores overrides them with the publisher's own.
  settings.Define(kAdmobAppId, "test-admob-app");
  settings.Define(kAdmobBannerId, "test-admob-banner");
  settings.Define(kAdmobInterstitialId, "test-admob-interstitial");
  settings.Define(kAdmobRewardedVideoId, "test-admob-rewarded");
  settings.Define(kVendorAdId, "test-vendor-game");
  settings.Define(kIronSourceAdId, "test-ironsource-app");
  // An AppLovin key is 86 letters, digits, "-" and "_".
  settings.Define(kApplovinSdkKey,
                  "test-applovin-key-00000000000000000000000000000000000000000000000000000000000000000000");
}

// The fields are copies, so a setting changed later shows up only after another call.
void AdIds::ReadSettings(const engine::Settings& settings) {
  AdmobAppId = settings.Get(kAdmobAppId);
  AdmobBannerId = settings.Get(kAdmobBannerId);
  AdmobInterstitialId = settings.Get(kAdmobInterstitialId);
  AdmobRewardedVideoId = settings.Get(kAdmobRewardedVideoId);
  VendorAdId = settings.Get(kVendorAdId);
  IronSourceAdId = settings.Get(kIronSourceAdId);
}

}  // namespace game
