/*
 * Shows how the last mission ended and sends the player on. Start reads the outcome from
 * PlayerPrefs, where gamePlayScript wrote it before loading this scene, and opens the completion
 * or the failure dialogue. The buttons then adjust CurrentLevel where needed and leave through
 * LoadThroughLoadingScreen. Because a win has already raised CurrentLevel, both the star record
 * and the replay button have to step back by one.
 */
#include "game/mission/gameComplete_Fail.h"

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Platform.h"
#include "game/mission/CoinCounter.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/starFxController.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"

namespace game {

namespace {
using engine::PlayerPrefs;
using mission::SetActive;
}  // namespace

// The rating prompt is scheduled in Start by the name given here with op, so the two strings must
// change together.
TT_REGISTER(gameComplete_Fail, engine::Behaviour, t) {
  t.field("GameCompleteDialogue", &gameComplete_Fail::GameCompleteDialogue)
      .field("gameFailDialogue", &gameComplete_Fail::gameFailDialogue)
      .field("timeTextComp", &gameComplete_Fail::timeTextComp)
      .field("CompletionText", &gameComplete_Fail::CompletionText)
      .field("StarsObj", &gameComplete_Fail::StarsObj)
      .field("RateUsDialogue", &gameComplete_Fail::RateUsDialogue)
      .field("Loading", &gameComplete_Fail::Loading)
      .field("coinCounter", &gameComplete_Fail::coinCounter)
      .field("towedCar", &gameComplete_Fail::towedCar)
      .field("failReasonText", &gameComplete_Fail::failReasonText)
      .op("StarsFor", &gameComplete_Fail::StarsFor)
      .op("HomeButtonClicked", &gameComplete_Fail::HomeButtonClicked)
      .op("RestartButtonClicked", &gameComplete_Fail::RestartButtonClicked)
      .op("RestartFailedClicked", &gameComplete_Fail::RestartFailedClicked)
      .op("NextButtonClicked", &gameComplete_Fail::NextButtonClicked)
      .op("RateNow", &gameComplete_Fail::RateNow)
      .op("Later", &gameComplete_Fail::Later)
      .op("RateUsDialogueOpen", &gameComplete_Fail::RateUsDialogueOpen);
}

int gameComplete_Fail::StarsFor(int seconds) {
  if (seconds > 90) return 3;
  if (seconds >= 41) return 2;
  return 1;
}

void gameComplete_Fail::KeepBestStars(int level, int stars) {
  // Start passes CurrentLevel less one, which is 0 when that key is absent and its default of 1 is
  // used. Such a level has no star record, so nothing is written.
  if (level < 1 || level > keys::kLevelCount) return;
  const std::string key = keys::BestStars(level);
  // An equal or lower score leaves the stored record alone, so replaying a level cannot reduce it.
  if (stars > PlayerPrefs::GetInt(key)) PlayerPrefs::SetInt(key, stars);
}

std::string gameComplete_Fail::FailReasonLine(std::string_view reason) {
  if (reason == keys::TimeOver) return "OUT OF TIME: the clock ran out.";
  if (reason == keys::CrashLimit) return "TOO MANY CRASHES: the limit was reached.";
  return "";
}

void gameComplete_Fail::Start() {
  const std::string outcome = PlayerPrefs::GetString(keys::LevelCompletion);
  // Decided ahead of the branches, so the car is also hidden when the outcome is neither of the
  // two known ones.
  SetActive(towedCar, outcome == keys::LevelCompleted);
  if (outcome == keys::LevelCompleted) {
    int seconds = PlayerPrefs::GetInt(keys::TimerLeft);
    if (seconds < 0) {
      // No mission takes negative time: the stored value is bad. Show none, with one star.
      engine().logger().Warning("TimerLeft " + std::to_string(seconds) + " is negative; showing 0");
      seconds = 0;
    }
    // The corrected seconds feed the text, the star display and the stored record alike, which
    // keeps the three in agreement.
    if (timeTextComp) timeTextComp->text = std::to_string(seconds) + "  SEC";
    const int coins = PlayerPrefs::GetInt(keys::LevelEarning);
    if (CompletionText) CompletionText->text = std::to_string(coins) + " COINS";
    if (coinCounter) coinCounter->Count(coins);
    SetActive(GameCompleteDialogue, true);
    SetActive(StarsObj, true);
    if (StarsObj) {
      if (auto* stars = StarsObj->GetComponent<starFxController>()) stars->ea = StarsFor(seconds);
    }
    // The mission has raised CurrentLevel past the level just won.
    KeepBestStars(keys::AddSaturating(PlayerPrefs::GetInt(keys::CurrentLevel, 1), -1), StarsFor(seconds));
    if (PlayerPrefs::GetInt(keys::RateUsSubmitted) == 0) Invoke("RateUsDialogueOpen", kRatePromptDelay);
  } else if (outcome == keys::LevelFailed) {
    SetActive(gameFailDialogue, true);
    const std::string line = FailReasonLine(PlayerPrefs::GetString(keys::LevelFailReason));
    // An empty line means the reason is unknown; skipping the assignment leaves the text that the
    // scene came with.
    if (failReasonText && !line.empty()) failReasonText->text = line;
  } else {
    engine().logger().Warning("LevelCompletion \"" + outcome + "\" is no mission outcome; showing no dialogue");
  }
}

void gameComplete_Fail::LoadThroughLoadingScreen(std::string_view scene) {
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene));
}

void gameComplete_Fail::HomeButtonClicked() {
  if (AdsLoader::instance) AdsLoader::instance->GameOver_HomeAds();
  LoadThroughLoadingScreen(scene_names::Main);
}

// After winning level 5 the key holds 6, so it is put back to 5 before the mission scene loads;
// after the last level it goes from 21 to 20. The write has to come before the load, since
// gamePlayScript::Awake reads the key to choose its level.
void gameComplete_Fail::RestartButtonClicked() {
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Rewarded();
  PlayerPrefs::SetInt(keys::CurrentLevel, keys::AddSaturating(PlayerPrefs::GetInt(keys::CurrentLevel), -1));
  LoadThroughLoadingScreen(scene_names::GamePlay);
}

// Here CurrentLevel keeps its value, in contrast to RestartButtonClicked: the time-out in
// gamePlayScript::Update stores a failure without raising the level.
void gameComplete_Fail::RestartFailedClicked() {
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Rewarded();
  PlayerPrefs::SetInt(keys::CurrentLevel, PlayerPrefs::GetInt(keys::CurrentLevel));
  LoadThroughLoadingScreen(scene_names::GamePlay);
}

void gameComplete_Fail::NextButtonClicked() {
  engine().time().set_timeScale(1.0f);
  if (AdsLoader::instance) {
    AdsLoader::instance->HideBanner();
    AdsLoader::instance->ShowAdmob_Onnly();
  }
  // The key reads 21 once level 20 is won. There is no next level to pick then, so the player goes
  // to the main scene.
  if (PlayerPrefs::GetInt(keys::CurrentLevel, 1) > keys::kLevelCount) {
    LoadThroughLoadingScreen(scene_names::Main);
  } else {
    LoadThroughLoadingScreen(scene_names::LevelSelection);
  }
}

void gameComplete_Fail::RateNow(std::string RateLink) {
  if (auto* urls = engine::Platform::Of(engine()).urls) urls->Open(RateLink);
  // The mark is set and the prompt closed even when the platform offers no way to open the link.
  if (PlayerPrefs::GetInt(keys::RateButtonPressed) == 0) PlayerPrefs::SetInt(keys::RateButtonPressed, 1);
  SetActive(RateUsDialogue, false);
}

void gameComplete_Fail::Later() { SetActive(RateUsDialogue, false); }

void gameComplete_Fail::RateUsDialogueOpen() { SetActive(RateUsDialogue, true); }

}  // namespace game
