/*
 * Turns each ad request of a screen into calls on the network adapters, and forwards analytics and
 * leaderboard calls. A placement request passes through Safely to RequestAdSequence, which picks a
 * runner by label. The runner tries the placement's four network codes in an order set by its
 * counter, until an adapter reports that it showed something. The codes come from ParseSequences,
 * which Start runs, so requests rely on Start having happened. Single-network calls and banners
 * skip the sequences and go straight to one adapter or SDK.
 */
#include "ads/AdsLoader.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/GoogleMobileAdsDemoScript.h"
#include "ads/LeaderBoard.h"
#include "ads/AdKit.h"
#include "ads/TestCalling.h"
#include "ads/UAnalytical.h"
#include "ads/VendorAdsHelper.h"
#include "packages/adsdk/AppLovin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RemoteSettings.h"
#include "game/shell/PrefKeys.h"
#include "packages/toast/NativeToast.h"

namespace game {

engine::Ref<AdsLoader> AdsLoader::instance;
namespace {
// The static reference is tied to no object's lifetime, so this callback lets the engine empty it.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { AdsLoader::instance = nullptr; });
}

// The counters are registered here, so their values can be reached by name from outside the class;
// the runners therefore check the range themselves. The eight parsed sequences are not in the
// list: ParseSequences fills them at run time.
TT_REGISTER(AdsLoader, engine::Behaviour, t) {
  t.field("instance", &AdsLoader::instance)
      .field("DebugPackage", &AdsLoader::DebugPackage)
      .field("SendNotifications", &AdsLoader::SendNotifications)
      .field("DefaultAdsSequenceTemplete", &AdsLoader::DefaultAdsSequenceTemplete)
      .field("RemoteSettingSequence", &AdsLoader::RemoteSettingSequence)
      .field("MainMenu_Ads_Counter", &AdsLoader::MainMenu_Ads_Counter)
      .field("PauseMenuAds_Counter", &AdsLoader::PauseMenuAds_Counter)
      .field("Pause_RestartAds_Counter", &AdsLoader::Pause_RestartAds_Counter)
      .field("Pause_HomeAds_Counter", &AdsLoader::Pause_HomeAds_Counter)
      .field("GameOver_HomeAds_Counter", &AdsLoader::GameOver_HomeAds_Counter)
      .field("GameOver_NextAds_Counter", &AdsLoader::GameOver_NextAds_Counter)
      .field("GameOver_RestartAds_Counter", &AdsLoader::GameOver_RestartAds_Counter)
      .field("FreeCash_Counter", &AdsLoader::FreeCash_Counter)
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
      .field("leaderBoard", &AdsLoader::leaderBoard)
      .op("ShowLeaderboardUI", &AdsLoader::ShowLeaderboardUI)
      .op("PostScoreToLeaderboard", &AdsLoader::PostScoreToLeaderboard)
      .op("ShowAchievementsUI", &AdsLoader::ShowAchievementsUI)
      .op("PostAchievementIncrement", &AdsLoader::PostAchievementIncrement)
      .op("PostAchievementProgress", &AdsLoader::PostAchievementProgress)
      .field("EnableFullscreenCrossPromotion", &AdsLoader::EnableFullscreenCrossPromotion)
      .field("EnableVideoCrossPromotion", &AdsLoader::EnableVideoCrossPromotion)
      .field("fullscreenCrossPromotion", &AdsLoader::fullscreenCrossPromotion)
      .field("videoCrossPromotionHandler", &AdsLoader::videoCrossPromotionHandler)
      .op("FindFullscreenCrosspromo", &AdsLoader::FindFullscreenCrosspromo)
      .op("FindVideoCrossPromoObject", &AdsLoader::FindVideoCrossPromoObject)
      .op("ShowFullScreenCrosspromotional", &AdsLoader::ShowFullScreenCrosspromotional)
      .op("ShowVideoCrosspromotion", &AdsLoader::ShowVideoCrosspromotion)
      .field("Analyticals", &AdsLoader::Analyticals)
      .field("TotalGamePlayTime", &AdsLoader::TotalGamePlayTime)
      .op("GameQuitLogEvent", &AdsLoader::GameQuitLogEvent)
      .op("OpenGarageEventLog", &AdsLoader::OpenGarageEventLog)
      .op("OpenShopEventLog", &AdsLoader::OpenShopEventLog)
      .op("MissionOrLevelStartedEventLog", &AdsLoader::MissionOrLevelStartedEventLog)
      .op("MissionResultEventLog", &AdsLoader::MissionResultEventLog)
      .op("ItemPurchaseEventLog", &AdsLoader::ItemPurchaseEventLog)
      .op("PauseEventLog", &AdsLoader::PauseEventLog)
      .op("BackToMenuFromPauseEventLog", &AdsLoader::BackToMenuFromPauseEventLog)
      .op("BackToMenuFromMissionResultEventLog", &AdsLoader::BackToMenuFromMissionResultEventLog)
      .op("NextFromMissionResultEventLog", &AdsLoader::NextFromMissionResultEventLog)
      .op("ConvertToTime", &AdsLoader::ConvertToTime);
}

void AdsLoader::Awake() {
  // The first object to wake takes the reference; a later one finds it set and is destroyed.
  if (!instance) {
    instance = this;
  } else {
    engine::Destroy(&gameObject());
  }
  engine::DontDestroyOnLoad(gameObject());
}

void AdsLoader::OnDestroy() {
  // A duplicate also ends up here when it is destroyed, and the comparison keeps it from clearing
  // the survivor's reference.
  if (instance.Get() == this) instance = nullptr;
}

// Until ParseSequences has run, the placement sequences hold only their initial values, not the
// codes of the remote or default string.
void AdsLoader::Start() {
  if (engine::Device* device = engine::Platform::Of(engine()).device) {
    device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  }
  FindCrossPromotions();
  ParseSequences();
}

void AdsLoader::Log(std::string lg) {
  // Testing the switch first spares the scene search on each call when debug output is off.
  if (!DebugPackage) return;
  auto* panel = engine::Engine::current().scenes().FindObjectOfType<TestCalling>(true);
  // The panel can exist without its text object, so both are checked before the append.
  if (!panel || !panel->DebugText) return;
  panel->DebugText->text += "\n" + lg;
}

// The label is passed as a callable, so the string is put together only if Guard asks for it. Work
// that may throw, such as looking up an adapter, has to happen inside fn; anything evaluated
// before this call is not covered.
void AdsLoader::Safely(const char* op, const std::function<void()>& fn) {
  engine::Engine::current().logger().Guard([op] { return std::string("AdsLoader.") + op; }, fn);
}

// With no device service the answer is false, which turns placement requests, single-network calls
// and gated banners into no-ops.
bool AdsLoader::OnPhone() {
  auto* device = engine::Platform::Of(engine::Engine::current()).device;
  return device && device->isMobilePlatform();
}


// ---- sequences ----

namespace {

// Pointers to members let ParseSequences fill and print the eight sequences in a loop. The
// position in this table is the placement index used by the parser's result and by
// kSummaryPrefixes, so the three orders must stay the same; swapping two entries here would give
// two placements each other's codes.
PlacementSequence AdsLoader::*const kSequences[kPlacements] = {
    &AdsLoader::MainMenuSequence,     &AdsLoader::PauseMenuSequence,    &AdsLoader::PauseRestartSequence,
    &AdsLoader::PauseHomeSequence,    &AdsLoader::GameOverHomeSequence, &AdsLoader::GameOverNextSequence,
    &AdsLoader::GameOverRestartSequence, &AdsLoader::FreeCashSequence};

// Same index order as kSequences; a mismatch would print codes under the wrong placement name.
const char* const kSummaryPrefixes[kPlacements] = {
    "MainMenuSequence: ",     "PauseMenuSequence: ",    "PauseRestartSequence: ",    "PauseHomeSequence: ",
    "GameOverHomeSequence: ", "GameOverNextSequence: ", "GameOverRestartSequence: ", "FreeCashSequence: "};

// The seven placements that have an entry point of their own, by label.
struct Placement {
  // Compared exactly, including case, with the type string given to RequestAdSequence.
  const char* label;
  const char* counterPrefix;
  // A pointer to member, so the constant table can name a counter that lives in each AdsLoader
  // object.
  int AdsLoader::*counter;
  // True sends the request to the video runner, false to the interstitial one.
  bool video;
};
// The free-cash placement has no row here; RequestAdSequence handles it separately under the label
// "Rewarded". Labels must be unique, because the loop there does not stop at the first match and
// would run one request per matching row.
const Placement kPlacementTable[] = {
    {"MainMenu_Ads", "MainMenu_Ads counter: ", &AdsLoader::MainMenu_Ads_Counter, false},
    {"PauseMenuAds", "PauseMenuAds counter: ", &AdsLoader::PauseMenuAds_Counter, false},
    {"Pause_RestartAds", "Pause_RestartAds counter: ", &AdsLoader::Pause_RestartAds_Counter, true},
    {"Pause_HomeAds", "Pause_HomeAds counter: ", &AdsLoader::Pause_HomeAds_Counter, false},
    {"GameOver_HomeAds", "GameOver_HomeAds counter: ", &AdsLoader::GameOver_HomeAds_Counter, false},
    {"GameOver_NextAds", "GameOver_NextAds counter: ", &AdsLoader::GameOver_NextAds_Counter, false},
    {"GameOver_RestartAds", "GameOver_RestartAds counter: ", &AdsLoader::GameOver_RestartAds_Counter, true},
};

// The order in which each runner tries the four positions, by counter.
constexpr int kInterstitialOrder[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};
// The first three rows equal those of kInterstitialOrder, but the last counts down. Sharing one
// table would change which positions a video request tries second and last when its counter is 3.
constexpr int kVideoOrder[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 2, 1, 0}};

// Cycles 0, 1, 2, 3, 0. A value above 3 also returns to 0, so a counter set too high is back in
// range after one request.
void Advance(int& counter) { counter = counter >= 3 ? 0 : counter + 1; }

// Turns an empty adapter reference into an exception that names the adapter, instead of a null
// dereference. The entry points call it inside Safely, so the message ends up in the log.
template <class T>
T& Adapter(const engine::Ref<T>& instance, const char* name) {
  if (!instance) throw std::runtime_error(std::string(name) + " has no instance in the loaded scenes");
  return *instance.Get();
}

}  // namespace

// Chooses the sequence string, parses it, stores the results and then reports. Calling it again
// replaces the codes but leaves the counters where they are.
void AdsLoader::ParseSequences() {
  const engine::RemoteSettings* remote = engine::RemoteSettings::Of(engine());
  // Without a remote settings service the default string is used, the same as when the key is
  // absent.
  RemoteSettingSequence =
      remote ? remote->GetString("AdsSequence", DefaultAdsSequenceTemplete) : DefaultAdsSequenceTemplete;
  ParsedSequences parsed = ParseAdsSequence(RemoteSettingSequence);
  // Only these two vectors are moved out of parsed; placements and badPiece are still read below
  // and must stay intact.
  splitstr = std::move(parsed.splitstr);
  intSequence = std::move(parsed.intSequence);
  // The placements are stored before the bad-piece check, so after a parse error the sequences
  // hold whatever the parser returned, not their earlier values.
  for (int p = 0; p < kPlacements; ++p) this->*kSequences[p] = parsed.placements[p];
  if (parsed.badPiece) {
    // Reads the piece from the member splitstr, because parsed.splitstr has already been moved
    // from.
    engine().logger().Error("AdsLoader.ParseSequences: piece " + std::to_string(*parsed.badPiece) + " \"" +
                            splitstr[*parsed.badPiece] + "\" of \"AdsSequence\" is not an integer");
    return;
  }
  // Reached only when no bad piece was reported. A main menu sequence of 0, 1, 2, 3 gives the line
  // "MainMenuSequence: 0 1 2 3 ", with a space after the last code.
  for (int p = 0; p < kPlacements; ++p) {
    std::string line = kSummaryPrefixes[p];
    for (int code : this->*kSequences[p]) line += std::to_string(code) + " ";
    engine().logger().Info(line);
  }
}

// Finds the placement by its label, runs its four codes from the current counter and then advances
// that counter. The codes and the label are separate arguments and nothing checks that they belong
// together, so the caller must pair them. An unknown label shows nothing and answers false.
bool AdsLoader::RequestAdSequence(const PlacementSequence& adsequence, const std::string& type) {
  // Leaving here keeps the counters still on other platforms, so the rotation moves only with
  // requests made on a phone.
  if (!OnPhone()) return false;
  bool shown = false;
  for (const Placement& p : kPlacementTable) {
    if (type != p.label) continue;
    // A reference, so that Advance below changes the object's own counter and not a copy.
    int& counter = this->*p.counter;
    Log(p.counterPrefix + std::to_string(counter));
    if (p.video) {
      // The runner stands on the left of || so that it is always called; with shown first, a true
      // value would skip it.
      shown = RunVideoAdSequence(adsequence, counter) || shown;
    } else {
      shown = RunIntertitialSequence(adsequence, counter) || shown;
    }
    // Advances whether or not an ad was shown, so the next request starts from another position.
    // An exception from an adapter leaves the method before this point, and the counter then keeps
    // its value.
    Advance(counter);
  }
  // The label that FreeCash passes. It repeats the steps of a video row, with FreeCash_Counter as
  // its counter.
  if (type == "Rewarded") {
    Log("Free Cash counter: " + std::to_string(FreeCash_Counter));
    shown = RunVideoAdSequence(adsequence, FreeCash_Counter) || shown;
    Advance(FreeCash_Counter);
  }
  return shown;
}

// The counter picks a row of positions, and each position picks a code. With the sequence 0, 2, 1,
// 3 and counter 1, the positions are 1, 2, 3, 0, so the codes are tried as 2, 1, 3, 0.
bool AdsLoader::RunIntertitialSequence(const PlacementSequence& adsequence, int counter) {
  // The counter indexes a table of four rows, so a value outside 0 to 3 is refused before the
  // lookup.
  if (counter < 0 || counter > 3) return false;
  for (int position : kInterstitialOrder[counter]) {
    // The first adapter that answers true ends the search, so at most one ad is reported shown per
    // request. A false answer, or a code with no network, moves on to the next position.
    if (RequestInterstitialAd(adsequence[static_cast<std::size_t>(position)])) return true;
  }
  // Logged only after all four positions have answered false.
  engine().logger().Info("No Ad");
  return false;
}

// Works like the interstitial runner but with kVideoOrder and the rewarded calls. With the
// sequence 0, 2, 1, 3 and counter 3, the positions run 3, 2, 1, 0, so the codes are tried as 3, 1,
// 2, 0.
bool AdsLoader::RunVideoAdSequence(const PlacementSequence& adsequence, int counter) {
  if (counter < 0 || counter > 3) return false;
  for (int position : kVideoOrder[counter]) {
    if (RequestVideoAd(adsequence[static_cast<std::size_t>(position)])) return true;
  }
  engine().logger().Info("No Ad");
  return false;
}

// The numbers are the codes used in the sequence string, so changing a case changes the meaning of
// every configured sequence. Code 2 goes through a static helper and needs no instance; the others
// throw when their adapter is absent.
bool AdsLoader::RequestInterstitialAd(int adid) {
  switch (adid) {
    case 0: return Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowInterstitial();
    case 1: return Adapter(ApplovinController::instance, "ApplovinController")._ShowInterstitial();
    case 2: return VendorAdsHelper::_ShowAd("video");
    case 3: return Adapter(FilesAdsManager::instance, "FilesAdsManager")._showInterstitialAd();
    // A code outside 0 to 3 counts as a network without an ad, so the runner carries on.
    default: return false;
  }
}

// Uses the same network codes as RequestInterstitialAd, so one sequence format serves both kinds;
// only the adapter calls differ.
bool AdsLoader::RequestVideoAd(int adid) {
  switch (adid) {
    case 0: return Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowRewardBasedVideo();
    case 1: return Adapter(ApplovinController::instance, "ApplovinController")._ShowRewardedInterstitial();
    case 2: return VendorAdsHelper::_ShowAd("rewardedVideo");
    case 3: return Adapter(FilesAdsManager::instance, "FilesAdsManager")._showRewardedVideoAd();
    default: return false;
  }
}

// ---- placements ----

void AdsLoader::MainMenu_Ads() {
  // The label must match its row in kPlacementTable exactly, because a mistyped one shows nothing
  // and logs no error. The answer is dropped, since screens do not wait for a result. The other
  // placement methods follow the same pattern.
  Safely("MainMenu_Ads", [this] { RequestAdSequence(MainMenuSequence, "MainMenu_Ads"); });
}
void AdsLoader::PauseMenuAds() {
  Safely("PauseMenuAds", [this] { RequestAdSequence(PauseMenuSequence, "PauseMenuAds"); });
}
void AdsLoader::Pause_RestartAds() {
  // This label's row is marked as video, so the rewarded formats are requested here, unlike at the
  // other two pause placements.
  Safely("Pause_RestartAds", [this] { RequestAdSequence(PauseRestartSequence, "Pause_RestartAds"); });
}
void AdsLoader::Pause_HomeAds() {
  Safely("Pause_HomeAds", [this] { RequestAdSequence(PauseHomeSequence, "Pause_HomeAds"); });
}
void AdsLoader::GameOver_HomeAds() {
  Safely("GameOver_HomeAds", [this] { RequestAdSequence(GameOverHomeSequence, "GameOver_HomeAds"); });
}
void AdsLoader::GameOver_NextAds() {
  Safely("GameOver_NextAds", [this] { RequestAdSequence(GameOverNextSequence, "GameOver_NextAds"); });
}
void AdsLoader::GameOver_RestartAds() {
  // Like Pause_RestartAds, this placement is served by the video runner.
  Safely("GameOver_RestartAds", [this] { RequestAdSequence(GameOverRestartSequence, "GameOver_RestartAds"); });
}

// ---- single networks ----

void AdsLoader::ShowAdmob_Onnly() {
  if (!OnPhone()) return;
  Safely("ShowAdmob_Onnly", [] {
    // The only single-network call that logs a false answer; the others ignore it.
    if (!Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowInterstitial()) {
      engine::Engine::current().logger().Info("Ad not available");
    }
  });
}

void AdsLoader::ShowAdmob_Rewarded() {
  if (!OnPhone()) return;
  Safely("ShowAdmob_Rewarded",
         [] { Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript")._ShowRewardBasedVideo(); });
}

void AdsLoader::ShowVendor_VideoAd() {
  if (!OnPhone()) return;
  // The same call that a sequence makes for code 2, but without touching a counter.
  Safely("ShowVendor_VideoAd", [] { VendorAdsHelper::_ShowAd("video"); });
}

void AdsLoader::ShowVendor_RewardedVideo() {
  if (!OnPhone()) return;
  Safely("ShowVendor_RewardedVideo", [] { VendorAdsHelper::_ShowAd("rewardedVideo"); });
}

void AdsLoader::ShowApplovinInterstitialAd() {
  if (!OnPhone()) return;
  Safely("ShowApplovinInterstitialAd",
         [] { Adapter(ApplovinController::instance, "ApplovinController")._ShowInterstitial(); });
}

void AdsLoader::ShowApplovinRewarded() {
  if (!OnPhone()) return;
  Safely("ShowApplovinRewarded",
         [] { Adapter(ApplovinController::instance, "ApplovinController")._ShowRewardedInterstitial(); });
}

void AdsLoader::ShowApplovinBannerAd() {
  if (!OnPhone()) return;
  // Goes to the SDK directly and not through ApplovinController. Sdk() throws when no SDK is
  // attached, so it is called inside the guarded lambda. The remote banner switch is not consulted
  // here.
  Safely("ShowApplovinBannerAd",
         [] { adkit::Sdk().applovin().ShowAd(adsdk::AppLovinSdk::kCenter, adsdk::AppLovinSdk::kBottom); });
}

void AdsLoader::ShowIronSourceInterstitial() {
  if (!OnPhone()) return;
  // Served by FilesAdsManager, the same adapter that code 3 selects.
  Safely("ShowIronSourceInterstitial",
         [] { Adapter(FilesAdsManager::instance, "FilesAdsManager")._showInterstitialAd(); });
}

void AdsLoader::ShowIronSourceRewarded() {
  if (!OnPhone()) return;
  Safely("ShowIronSourceRewarded",
         [] { Adapter(FilesAdsManager::instance, "FilesAdsManager")._showRewardedVideoAd(); });
}

void AdsLoader::FreeCash(bool isDouble) {
  Safely("FreeCash", [this, isDouble] {
    // The preferences are written before the video is requested, so the pending reward is already
    // recorded whenever a video completes.
    engine::PlayerPrefs::SetString(keys::IsFreeCash, keys::Yes);
    // Exactly one of the two reward keys is written per call; IsFreeCash is set in both cases.
    if (isDouble) {
      engine::PlayerPrefs::SetInt(keys::DoubleReward, 1);
    } else {
      engine::PlayerPrefs::SetInt(keys::FreeCash, 1);
    }
    // Also true when the device is not a phone, because RequestAdSequence answers false there
    // without trying a network.
    if (!RequestAdSequence(FreeCashSequence, "Rewarded"))
      toast::CallStatic(toast::kToastClass, "showToast", kNoVideoToast, toast::CurrentActivity(), false);
  });
}

// ---- banners ----

void AdsLoader::Banner(const char* name, void (GoogleMobileAdsDemoScript::*op)()) {
  // Shared by the nine banner methods below; the member function pointer says which adapter
  // operation to run once both gates are passed.
  if (!OnPhone()) return;
  const engine::RemoteSettings* remote = engine::RemoteSettings::Of(engine());
  // The fallback of 0 keeps banners off until the remote settings supply a non-zero value; a
  // missing service counts as off too.
  if (!remote || remote->GetInt(kBannerGateKey, 0) == 0) return;
  // The adapter is looked up inside the lambda, so that a missing one is logged and not thrown at
  // the caller.
  Safely(name, [op] { (Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript").*op)(); });
}

using Gma = GoogleMobileAdsDemoScript;
void AdsLoader::ShowBanner() { Banner("ShowBanner", &Gma::ShowBanner); }
// Passes the same gate as the show calls, so it has no effect while the remote value is zero.
void AdsLoader::HideBanner() { Banner("HideBanner", &Gma::HideBanner); }
void AdsLoader::ShowBanner_Top() { Banner("ShowBanner_Top", &Gma::ShowBanner_Top); }
void AdsLoader::ShowBanner_TopLeft() { Banner("ShowBanner_TopLeft", &Gma::ShowBanner_TopLeft); }
void AdsLoader::ShowBanner_TopRight() { Banner("ShowBanner_TopRight", &Gma::ShowBanner_TopRight); }
void AdsLoader::ShowBanner_Bottom() { Banner("ShowBanner_Bottom", &Gma::ShowBanner_Bottom); }
void AdsLoader::ShowBanner_BottomLeft() { Banner("ShowBanner_BottomLeft", &Gma::ShowBanner_BottomLeft); }
void AdsLoader::ShowBanner_BottomRight() { Banner("ShowBanner_BottomRight", &Gma::ShowBanner_BottomRight); }
void AdsLoader::ShowBanner_Center() { Banner("ShowBanner_Center", &Gma::ShowBanner_Center); }
void AdsLoader::DestroyBanners() {
  // Does not go through Banner, so the view can still be taken down after the remote value has
  // dropped to zero.
  Safely("DestroyBanners", [] { Adapter(GoogleMobileAdsDemoScript::instance, "GoogleMobileAdsDemoScript").DestroyBanner(); });
}

// ---- analytics ----

void AdsLoader::LateUpdate() { TotalGamePlayTime += engine().time().deltaTime(); }

std::string AdsLoader::ConvertToTime(float Seconds) { return UAnalytical::ConvertToTime(Seconds); }

// The name comes as a callable and is built only once a sender is known to exist. Without one, the
// error names the calling method and the event is dropped.
void AdsLoader::Report(const char* op, const std::function<std::string()>& name) {
  if (!Analyticals) {
    engine().logger().Error(std::string("AdsLoader.") + op + ": Analyticals is not set; the event is not sent");
    return;
  }
  Analyticals->LogEvent(name());
}

void AdsLoader::GameQuitLogEvent() {
  // The clock is read and formatted when Report calls this lambda, so the name carries the play
  // time at the moment of sending.
  Report("GameQuitLogEvent", [this] { return event_names::GameQuit(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::OpenGarageEventLog() {
  Report("OpenGarageEventLog", [this] { return event_names::GarageOpened(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::OpenShopEventLog() {
  Report("OpenShopEventLog", [this] { return event_names::ShopOpened(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::MissionOrLevelStartedEventLog(int /*MissionNumber*/) {
  Report("MissionOrLevelStartedEventLog",
         [this] { return event_names::MissionStartedWithoutNumber(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::MissionResultEventLog(int LevelScore, bool IsMissionSuccessful) {
  // The result event carries the score and the outcome, with no play time.
  Report("MissionResultEventLog", [=] { return event_names::MissionResult(LevelScore, IsMissionSuccessful); });
}
void AdsLoader::ItemPurchaseEventLog(std::string ItemName, int ItemPrice) {
  // Capturing by reference is fine because Report calls the lambda before it returns; storing it
  // for later would leave dangling references to these parameters.
  Report("ItemPurchaseEventLog", [&] { return event_names::ItemPurchased(ItemName, ItemPrice); });
}
void AdsLoader::PauseEventLog() {
  Report("PauseEventLog", [this] { return event_names::GamePaused(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::BackToMenuFromPauseEventLog() {
  Report("BackToMenuFromPauseEventLog",
         [this] { return event_names::BackToMenuFromPause(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::BackToMenuFromMissionResultEventLog() {
  Report("BackToMenuFromMissionResultEventLog",
         [this] { return event_names::BackToMenuFromMission(ConvertToTime(TotalGamePlayTime)); });
}
void AdsLoader::NextFromMissionResultEventLog() {
  Report("NextFromMissionResultEventLog",
         [this] { return event_names::NextMissionFromGameOver(ConvertToTime(TotalGamePlayTime)); });
}

void AdsLoader::ShowLeaderboardUI() {
  if (leaderBoard) leaderBoard->OnShowLeaderBoardUI();
}

void AdsLoader::PostScoreToLeaderboard(std::string LeaderboardID, int Score) {
  // The ID was taken by value, so moving it on does not affect the caller's string. The two
  // achievement methods below do the same.
  if (leaderBoard) leaderBoard->OnAddScoreToLeaderBorad(std::move(LeaderboardID), Score);
}

void AdsLoader::ShowAchievementsUI() {
  if (leaderBoard) leaderBoard->OnShowAchievementsUI();
}

void AdsLoader::PostAchievementIncrement(std::string AchievementID, int IncrementValue) {
  if (leaderBoard) leaderBoard->AchivementIncrement(std::move(AchievementID), IncrementValue);
}

void AdsLoader::PostAchievementProgress(std::string AchievementID, float ProgressValue) {
  if (leaderBoard) leaderBoard->AchivementProgress(std::move(AchievementID), ProgressValue);
}

}  // namespace game
