/*
 * Connects the game to AppLovin through one shared object, `instance`. Start configures the SDK
 * and asks for the first ads; the two show methods then either show a loaded ad and return true,
 * or request another and return false. Rewards take a separate path: the SDK's text messages reach
 * onAppLovinEventReceived, which checks their fields, pays the grant and loads the next rewarded
 * ad.
 */
#include "ads/ApplovinController.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "ads/AdIds.h"
#include "ads/AdKit.h"
#include "ads/OnRewardedComplete.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "packages/adsdk/AppLovin.h"

namespace game {

engine::Ref<ApplovinController> ApplovinController::instance;
namespace {
// The constant exists to run the registration during static initialization; the callback drops
// `instance` so that no old reference survives a static reset.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { ApplovinController::instance = nullptr; });

// Empty fields are kept, and even an empty text gives one field. The views point into the caller's
// string, which must outlive them. "A|5|B" gives A, 5 and B.
std::vector<std::string_view> SplitBar(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = s.find('|', start);
    out.push_back(s.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}
}  // namespace

TT_REGISTER(ApplovinController, engine::Behaviour, t) {
  t.field("instance", &ApplovinController::instance)
      .op("_ShowInterstitial", &ApplovinController::_ShowInterstitial)
      .op("_ShowRewardedInterstitial", &ApplovinController::_ShowRewardedInterstitial)
      .op("onAppLovinEventReceived", &ApplovinController::onAppLovinEventReceived);
}

bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0, n = text.size();
  auto blank = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(text[k])) != 0; };
  auto digit = [&](std::size_t k) { return std::isdigit(static_cast<unsigned char>(text[k])) != 0; };
  while (i < n && blank(i)) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && digit(i)) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && digit(i)) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass, while "." or a
  // lone sign fails here.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < n && digit(i)) ++i, ++exp;
    // An exponent mark needs at least one digit after it: "1e5" passes, "1e" and "1e+" do not.
    if (exp == 0) return false;
  }
  while (i < n && blank(i)) ++i;
  return i == n;
}

void ApplovinController::Start() {
  if (!instance) {
    instance = this;
  } else if (instance.Get() != this) {
    engine::Destroy(&gameObject());
  }
  adsdk::AppLovinSdk& sdk = adkit::Sdk().applovin();
  const engine::Settings* settings = engine::Platform::Of(engine()).settings;
  sdk.SetSdkKey(settings ? settings->Get(AdIds::kApplovinSdkKey) : std::string());
  sdk.InitializeSdk();
  // The listener is registered by object name, so the name must stay in step with the object that
  // carries this behaviour.
  sdk.SetUnityAdListener(gameObject().name);
  sdk.SetRewardedVideoUsername("demo_user");
  sdk.PreloadInterstitial();
  sdk.LoadRewardedInterstitial();
}

void ApplovinController::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the object still in use.
  if (instance.Get() == this) instance = nullptr;
}

bool ApplovinController::_ShowInterstitial() {
  adsdk::AdSdk& host = adkit::Sdk();
  // The request is noted before the readiness test, so it is recorded even when no ad can be
  // shown.
  host.NoteShowRequest(adsdk::Network::AppLovin, adsdk::Kind::Interstitial);
  adsdk::AppLovinSdk& sdk = host.applovin();
  if (sdk.HasPreloadedInterstitial()) {
    sdk.ShowInterstitial();
    return true;
  }
  sdk.PreloadInterstitial();
  adkit::DebugLog("AppLovin interstitial not available yet.");
  return false;
}

bool ApplovinController::_ShowRewardedInterstitial() {
  adsdk::AdSdk& host = adkit::Sdk();
  host.NoteShowRequest(adsdk::Network::AppLovin, adsdk::Kind::Rewarded);
  adsdk::AppLovinSdk& sdk = host.applovin();
  if (sdk.IsIncentInterstitialReady()) {
    sdk.ShowRewardedInterstitial();
    return true;
  }
  sdk.LoadRewardedInterstitial();
  return false;
}

void ApplovinController::onAppLovinEventReceived(std::string ev) {
  adkit::DebugLog("AppLoving Ads Event - " + ev);
  // Messages that arrive while offline are logged and dropped, reward messages included.
  if (!adkit::Online()) return;
  if (ev.find("REWARDAPPROVEDINFO") == std::string::npos) return;
  const std::vector<std::string_view> fields = SplitBar(ev);
  // Both field checks come before the grant, so a malformed message pays nothing and starts no
  // load. The amount is only validated; Grant takes no argument, so the number does not change
  // what is paid.
  if (fields.size() < 2 || !IsDecimalNumber(fields[1])) {
    throw std::invalid_argument("the reward message has no amount in its second field");
  }
  if (fields.size() < 3) throw std::invalid_argument("the reward message has no currency field");
  adkit::DebugLog("AppLovin Event Received: " + ev);
  OnRewardedComplete::Grant();
  adkit::Sdk().applovin().LoadRewardedInterstitial();
}

}  // namespace game
