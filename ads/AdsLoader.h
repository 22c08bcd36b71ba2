#pragma once
// AdsLoader: the one ad object of the run. Every screen reaches the ad layer through its
// static `instance` with fire-and-forget calls: each returns at once, returns nothing, and
// never lets a failure reach its caller. It survives every scene load; a copy in a later
// scene destroys itself.

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsSequence.h"
#include "engine/core/Behaviour.h"

namespace game {

class GoogleMobileAdsDemoScript;
class UAnalytical;
class LeaderBoard;

class AdsLoader : public engine::Behaviour {
  TT_TYPE(AdsLoader)
 public:
  static engine::Ref<AdsLoader> instance;

  /// Scene setting: when true, `Log` writes to the test panel.
  bool DebugPackage = false;
  /// The app setting the scenes give `DebugPackage` from: "true" turns it on.
  static constexpr const char* kDebugPackageSetting = "adsDebugPackage";

  /// Scene setting: whether the game schedules its reminder notifications at all.
  bool SendNotifications = false;
  /// Scene setting: the reminder texts, one per notification (seven).
  std::vector<std::string> NotificationStrings = std::vector<std::string>(7);

  /// The sequence string used when the remote setting "AdsSequence" is absent.
  std::string DefaultAdsSequenceTemplete = "0,1,2,3,0,2,1,3,1,2,0,3,0,1,2,3,1,2,0,3,2,0,1,3,0,2,1,3,0,1,2,3";
  /// The sequence string actually used, its pieces and every parsed code.
  std::string RemoteSettingSequence;
  std::vector<std::string> splitstr;
  std::vector<int> intSequence;

  // The placement sequences (four network codes each) and their counters (0..3).
  PlacementSequence MainMenuSequence{}, PauseMenuSequence{}, PauseRestartSequence{}, PauseHomeSequence{},
      GameOverHomeSequence{}, GameOverNextSequence{}, GameOverRestartSequence{}, FreeCashSequence{};
  int MainMenu_Ads_Counter = 0, PauseMenuAds_Counter = 0, Pause_RestartAds_Counter = 0, Pause_HomeAds_Counter = 0,
      GameOver_HomeAds_Counter = 0, GameOver_NextAds_Counter = 0, GameOver_RestartAds_Counter = 0,
      FreeCash_Counter = 0;

  void Awake() override;
  /// First frame: the screen never sleeps, then the sequences are parsed.
  void Start() override;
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
  /// pending flag is left in the preference store and paid when any video completes. When no
  /// network can show a video, the toast `kNoVideoToast` says so.
  void FreeCash(bool isDouble);

  // ---- banners: only on Android and iOS, and only while the remote "AdsAmount" is non-zero
  // (read at each call); the AdMob adapter's banner view does the rest ----
  void ShowBanner();
  void HideBanner();
  void ShowBanner_Top();
  void ShowBanner_TopLeft();
  void ShowBanner_TopRight();
  void ShowBanner_Bottom();
  void ShowBanner_BottomLeft();
  void ShowBanner_BottomRight();
  void ShowBanner_Center();
  /// Destroys the AdMob banner view: no platform check, no "AdsAmount" gate.
  void DestroyBanners();
  /// The remote banner switch.
  static constexpr const char* kBannerGateKey = "AdsAmount";

  /// Reads "AdsSequence" from the remote settings (default `DefaultAdsSequenceTemplete`) and
  /// fills the eight placement sequences; logs their summary lines, or an error at the first
  /// piece that is not an integer.
  void ParseSequences();
  /// One request at the placement labelled `type`, with the codes `adsequence`; answers
  /// whether a network showed an ad.
  bool RequestAdSequence(const PlacementSequence& adsequence, const std::string& type);
  /// The runners: try the four positions in the counter's order until a network shows, and
  /// answer whether one did.
  bool RunIntertitialSequence(const PlacementSequence& adsequence, int counter);
  bool RunVideoAdSequence(const PlacementSequence& adsequence, int counter);
  /// What the player reads when a free-cash or doubling video is asked for and none can show.
  static constexpr const char* kNoVideoToast = "Sorry! No Video Available.";
  /// One network code to its adapter; an absent adapter throws (the request ends there).
  bool RequestInterstitialAd(int adid);
  bool RequestVideoAd(int adid);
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
  /// At start-up: reads the two switches from the app settings, then looks for both handlers.
  void FindCrossPromotions();

 private:
  /// Runs one ad call, catching and logging anything it throws.
  void Safely(const char* op, const std::function<void()>& fn);
  static bool OnPhone();
  void Banner(const char* name, void (GoogleMobileAdsDemoScript::*op)());
  void Report(const char* op, const std::function<std::string()>& name);

 public:
  // ---- analytics: the same reports as UAnalytical's, named with this object's clock and
  // sent through `Analyticals` ----
  /// The ad kit's sender (scene setting).
  engine::Ref<UAnalytical> Analyticals;

  // ---- game services: thin wrappers for the scenes' buttons; each forwards to
  // `leaderBoard` unchanged (nothing when it is not set) ----
  /// Set on the object in the scene.
  engine::Ref<LeaderBoard> leaderBoard;
  void ShowLeaderboardUI();
  void PostScoreToLeaderboard(std::string LeaderboardID, int Score);
  void ShowAchievementsUI();
  void PostAchievementIncrement(std::string AchievementID, int IncrementValue);
  void PostAchievementProgress(std::string AchievementID, float ProgressValue);
  /// Unpaused seconds since this object was made; it lives through the whole run.
  float TotalGamePlayTime = 0;
  void LateUpdate() override;
  void GameQuitLogEvent();
  void OpenGarageEventLog();
  void OpenShopEventLog();
  /// `MissionNumber` is accepted and left out of the name.
  void MissionOrLevelStartedEventLog(int MissionNumber);
  void MissionResultEventLog(int LevelScore, bool IsMissionSuccessful);
  void ItemPurchaseEventLog(std::string ItemName, int ItemPrice);
  void PauseEventLog();
  void BackToMenuFromPauseEventLog();
  void BackToMenuFromMissionResultEventLog();
  void NextFromMissionResultEventLog();
  static std::string ConvertToTime(float Seconds);
};

}  // namespace game
