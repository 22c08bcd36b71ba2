/*
 * Initialises the vendor's ad service, shows its ads and acts on their results. Start begins the
 * initialisation, and a coroutine polls until it is done and logs the time taken. _ShowAd records
 * whether the zone is "video" before it calls ShowAd, which stores the callbacks and passes
 * HandleShowResult to the service. HandleShowResult reads that static state to pick the callback
 * and to decide whether a finished ad pays the reward.
 */
#include "ads/VendorAdsHelper.h"

#include <cstdio>

#include "ads/AdIds.h"
#include "ads/AdKit.h"
#include "ads/OnRewardedComplete.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"

namespace game {

bool VendorAdsHelper::isNative = false;
std::function<void()> VendorAdsHelper::_handleFinished;
std::function<void()> VendorAdsHelper::_handleSkipped;
std::function<void()> VendorAdsHelper::_handleFailed;
std::function<void()> VendorAdsHelper::_onContinue;
namespace {
// The constant exists for the side effect of its initialiser, which registers the reset. Clearing
// the callbacks keeps whatever they captured in one engine run from being called in the next.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  VendorAdsHelper::isNative = false;
  VendorAdsHelper::_handleFinished = nullptr;
  VendorAdsHelper::_handleSkipped = nullptr;
  VendorAdsHelper::_handleFailed = nullptr;
  VendorAdsHelper::_onContinue = nullptr;
});

bool (*const kShowAdZone)(std::string) = &VendorAdsHelper::_ShowAd;
bool (*const kIsReadyDefault)() = &VendorAdsHelper::IsReady;
}  // namespace

TT_REGISTER(VendorAdsHelper, engine::Behaviour, t) {
  t.field("enableTestMode", &VendorAdsHelper::enableTestMode)
      .field("isNative", &VendorAdsHelper::isNative)
      .op("_ShowAd", kShowAdZone)
      .op("isShowing", &VendorAdsHelper::isShowing)
      .op("isSupported", &VendorAdsHelper::isSupported)
      .op("isInitialized", &VendorAdsHelper::isInitialized)
      .op("IsReady", kIsReadyDefault);
}

void VendorAdsHelper::Start() {
  adsdk::VendorSdk& sdk = adkit::Sdk().vendor();
  if (!sdk.isSupported()) {
    adkit::EngineWarning("Vendor Ads is not supported on the current runtime platform.");
    return;
  }
  if (sdk.isInitialized()) {
    adkit::DebugLog("Vendor Ads is already initialized.");
    return;
  }
  AdIds* ids = AdIds::_instance.Get();
  // A missing AdIds instance gives an empty ID, so it ends at the same check as an ID that was
  // left blank.
  const std::string gameId = ids ? ids->VendorAdId : std::string();
  if (gameId.empty()) {
    adkit::DebugLog("The game ID value is not set. A valid game ID is required to initialize Vendor Ads.");
    return;
  }
  sdk.Initialize(gameId, enableTestMode);
  StartCoroutine(LogWhenInitialized());
}

// Looks again after each wait of 0.1 seconds, so the logged duration can run past the real moment
// by about one wait. One decimal is kept: 0.34 seconds is logged as 0.3.
engine::Routine VendorAdsHelper::LogWhenInitialized() {
  const double started = engine().time().time();
  while (!isInitialized()) co_await engine::WaitForSeconds(0.1f);
  char buf[96];
  std::snprintf(buf, sizeof buf, "Vendor Ads was initialized in %.1f seconds.", engine().time().time() - started);
  adkit::DebugLog(buf);
}

bool VendorAdsHelper::_ShowAd(std::string zoneID) {
  adsdk::AdSdk& host = adkit::Sdk();
  host.NoteShowRequest(adsdk::Network::Vendor,
                       zoneID == "rewardedVideo" ? adsdk::Kind::Rewarded : adsdk::Kind::Interstitial);
  // Written on each request, so a "video" ad that was skipped, which leaves the flag true, cannot
  // stop a later "rewardedVideo" from paying.
  isNative = zoneID == "video";
  if (IsReady(zoneID)) {
    ShowAd(zoneID);
    return true;
  }
  adkit::DebugLog(zoneID == "video" ? "Vendor zoneID = video interstitial not available yet."
                                    : "Vendor zoneID != video interstitial not available yet.");
  return false;
}

void VendorAdsHelper::ShowAd() { ShowAd(std::string()); }

void VendorAdsHelper::ShowAd(std::string zoneId, std::function<void()> handleFinished,
                             std::function<void()> handleSkipped, std::function<void()> handleFailed,
                             std::function<void()> onContinue) {
  const bool defaultZone = zoneId.empty();
  // All four are replaced even when the zone turns out not to be ready. An omitted one becomes
  // empty, and HandleShowResult passes over it.
  _handleFinished = std::move(handleFinished);
  _handleSkipped = std::move(handleSkipped);
  _handleFailed = std::move(handleFailed);
  _onContinue = std::move(onContinue);
  if (!IsReady(zoneId)) {
    adkit::EngineWarning("Unable to show ad. The ad placement zone " + (defaultZone ? std::string("default") : zoneId) +
                         " is not ready.");
    return;
  }
  adkit::EngineLog("Showing ad now...");
  adkit::Sdk().vendor().Show(zoneId, {&VendorAdsHelper::HandleShowResult});
}

void VendorAdsHelper::HandleShowResult(adsdk::ShowResult result) {
  switch (result) {
    case adsdk::ShowResult::Failed:
      adkit::DebugLog("Vendor Ad Failed To Show.");
      if (_handleFailed) _handleFailed();
      break;
    case adsdk::ShowResult::Skipped:
      adkit::DebugLog("Vendor Ad Skipped - No Reward.");
      if (_handleSkipped) _handleSkipped();
      break;
    case adsdk::ShowResult::Finished:
      adkit::DebugLog("Vendor Ad Shown Successfully.");
      if (_handleFinished) _handleFinished();
      // A finished ad pays unless the flag is set: "rewardedVideo" leaves it false and reaches
      // Grant, while "video" sets it, skips Grant and has it cleared here.
      if (!isNative) {
        OnRewardedComplete::Grant();
      } else {
        isNative = false;
      }
      break;
  }
  if (_onContinue) _onContinue();
}

// FindSdk may return null, in which case this and the queries below answer false without reaching
// the service.
bool VendorAdsHelper::isShowing() {
  adsdk::AdSdk* sdk = adkit::FindSdk();
  return sdk && sdk->vendor().isShowing();
}
bool VendorAdsHelper::isSupported() {
  adsdk::AdSdk* sdk = adkit::FindSdk();
  return sdk && sdk->vendor().isSupported();
}
bool VendorAdsHelper::isInitialized() {
  adsdk::AdSdk* sdk = adkit::FindSdk();
  return sdk && sdk->vendor().isInitialized();
}
bool VendorAdsHelper::IsReady() { return IsReady(std::string()); }
bool VendorAdsHelper::IsReady(const std::string& zoneId) {
  adsdk::AdSdk* sdk = adkit::FindSdk();
  return sdk && sdk->vendor().IsReady(zoneId);
}

}  // namespace game
