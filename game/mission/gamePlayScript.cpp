/*
 * Runs one mission from scene load to result. Awake settles the level and sets up its objects,
 * limits and texts; Start opens the tutorial or the objective; OKObjectiveDialouge starts the
 * clock that Update counts down. TaskSetter and ActiveTaskObj switch objects and controls around
 * the hooking of the car, and RouteLine's guidance reads those same objects to tell which leg is
 * on. The time-out in Update and ShowGameComplete both write their outcome to PlayerPrefs and then
 * load the Complete_Failed scene, which reads it from there.
 */
#include "game/mission/gamePlayScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Platform.h"
#include "game/garage/NewToeTruckHandler.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/mission/LevelTable.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/OrderManager.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"
#include "game/shell/ToastHelper.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "ui/effects/BubbleFast.h"

namespace game {

engine::Ref<gamePlayScript> gamePlayScript::instance;
namespace {
// The static reference would otherwise keep its value across a static reset, and Awake, which
// fills it just when it is empty, would not put the new mission in its place.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { gamePlayScript::instance = nullptr; });

using engine::PlayerPrefs;
using mission::LevelEntry;
using mission::SetActive;

// Copies position and rotation but not scale. Either side may be missing, in which case the object
// stays where the scene put it.
void CopyPose(engine::GameObject* to, const engine::Transform* from) {
  if (!to || !from) return;
  to->transform().set_position(from->position());
  to->transform().set_rotation(from->rotation());
}

// The dashboard is looked for on the object's parents as well, since the caller has just the drive
// control to start from.
vehicle::DashboardDisplay* DashboardOf(engine::GameObject* o) {
  return o ? o->GetComponentInParent<vehicle::DashboardDisplay>() : nullptr;
}
}  // namespace

// The op names double as the names given to Invoke: showBanner is scheduled by its string in two
// places, so a rename has to reach those as well.
TT_REGISTER(gamePlayScript, engine::Behaviour, t) {
  t.field("instance", &gamePlayScript::instance)
      .field("levels", &gamePlayScript::levels)
      .field("levelPos", &gamePlayScript::levelPos)
      .field("CivilianCamPos", &gamePlayScript::CivilianCamPos)
      .field("FirstParkingObj", &gamePlayScript::FirstParkingObj)
      .field("FinalParkingObj", &gamePlayScript::FinalParkingObj)
      .field("ConnectVehiclesObj", &gamePlayScript::ConnectVehiclesObj)
      .field("ArrowFollowParentObj", &gamePlayScript::ArrowFollowParentObj)
      .field("vehicleParent", &gamePlayScript::vehicleParent)
      .field("GameButtons", &gamePlayScript::GameButtons)
      .field("Loading", &gamePlayScript::Loading)
      .field("ObjectiveDialougeBox", &gamePlayScript::ObjectiveDialougeBox)
      .field("PauseDialougeBox", &gamePlayScript::PauseDialougeBox)
      .field("tutorial", &gamePlayScript::tutorial)
      .field("ControlHandAnim1", &gamePlayScript::ControlHandAnim1)
      .field("ControlHandAnim2", &gamePlayScript::ControlHandAnim2)
      .field("TowTruckBackControl", &gamePlayScript::TowTruckBackControl)
      .field("TowTruckDiveControl", &gamePlayScript::TowTruckDiveControl)
      .field("Drv_CameraObj", &gamePlayScript::Drv_CameraObj)
      .field("PoliceCallCam", &gamePlayScript::PoliceCallCam)
      .field("CivilianCallCam", &gamePlayScript::CivilianCallCam)
      .field("CallCanvas", &gamePlayScript::CallCanvas)
      .field("MainCanvas", &gamePlayScript::MainCanvas)
      .field("imgFade", &gamePlayScript::imgFade)
      .field("cutScene", &gamePlayScript::cutScene)
      .field("drv_Cam", &gamePlayScript::drv_Cam)
      .field("mainCanvas", &gamePlayScript::mainCanvas)
      .field("sceneCanvas", &gamePlayScript::sceneCanvas)
      .field("PoliceDoor1", &gamePlayScript::PoliceDoor1)
      .field("PoliceDoor2", &gamePlayScript::PoliceDoor2)
      .field("TimeText", &gamePlayScript::TimeText)
      .field("hitText", &gamePlayScript::hitText)
      .field("objectiveText", &gamePlayScript::objectiveText)
      .field("levelText", &gamePlayScript::levelText)
      .field("ShopText", &gamePlayScript::ShopText)
      .field("timeShort", &gamePlayScript::timeShort)
      .field("currentLevel", &gamePlayScript::currentLevel)
      .field("LevelTime", &gamePlayScript::LevelTime)
      .field("currentTime", &gamePlayScript::currentTime)
      .field("hitChances", &gamePlayScript::hitChances)
      .field("isTimeStart", &gamePlayScript::isTimeStart)
      .field("TimerPlayFlag", &gamePlayScript::TimerPlayFlag)
      .field("isGameFail", &gamePlayScript::isGameFail)
      .field("Flag", &gamePlayScript::Flag)
      .op("OKObjectiveDialouge", &gamePlayScript::OKObjectiveDialouge)
      .op("tutorialEnd", &gamePlayScript::tutorialEnd)
      .op("PauseButtonClicked", &gamePlayScript::PauseButtonClicked)
      .op("ResumeButtonClicked", &gamePlayScript::ResumeButtonClicked)
      .op("HomeButtonClicked", &gamePlayScript::HomeButtonClicked)
      .op("RestartButtonClicked", &gamePlayScript::RestartButtonClicked)
      .op("NextButtonClicked", &gamePlayScript::NextButtonClicked)
      .op("WatchVideo", &gamePlayScript::WatchVideo)
      .op("HandDeactive1", &gamePlayScript::HandDeactive1)
      .op("HandDeactive2", &gamePlayScript::HandDeactive2)
      .op("showBanner", &gamePlayScript::showBanner)
      .op("ShowGameButtons", &gamePlayScript::ShowGameButtons)
      .op("HideGameButtons", &gamePlayScript::HideGameButtons)
      .op("ShowGameOver", &gamePlayScript::ShowGameOver)
      .op("ShowGameComplete", &gamePlayScript::ShowGameComplete)
      .op("AddCash", &gamePlayScript::AddCash)
      .op("ToMinuteSeconds", &gamePlayScript::ToMinuteSeconds)
      .op("TaskSetter", &gamePlayScript::TaskSetter)
      .op("ActiveTaskObj", &gamePlayScript::ActiveTaskObj)
      .op("PlayableLevel", &gamePlayScript::PlayableLevel);
}

// Clamps to the levels that exist: 0 gives 1, 7 stays 7 and 25 gives 20.
int gamePlayScript::PlayableLevel(int stored) {
  if (stored < 1) return 1;
  if (stored > keys::kLevelCount) return keys::kLevelCount;
  return stored;
}

// ---- creation step ----

void gamePlayScript::Awake() {
  // The first controller to wake keeps the place; a second one does not displace it.
  if (!instance) instance = this;

  // A mission opens on the phone call, so both call cameras and the call canvas are on while the
  // driving camera and the main canvas are off. With MainCanvas off, route guidance stays hidden
  // too.
  SetActive(Drv_CameraObj, false);
  SetActive(PoliceCallCam, true);
  SetActive(CivilianCallCam, true);
  SetActive(CallCanvas, true);
  SetActive(MainCanvas, false);

  // Stored keys are outside input. The keys hold 21 after the last level until another level
  // is picked (level selection's play button writes it back unchanged), so a value above 20
  // plays the last level and one below 1 the first. The corrected value is stored, so that
  // every reader of the mission (tasks, checkpoints, phone call, crane) agrees on the level.
  const int stored = PlayerPrefs::GetInt(keys::CurrentLevel, 1);
  const int level = PlayableLevel(stored);
  if (level != stored) {
    engine().logger().Warning("CurrentLevel " + std::to_string(stored) + " is not a level from 1 to " +
                         std::to_string(keys::kLevelCount) + "; playing level " + std::to_string(level));
    PlayerPrefs::SetInt(keys::CurrentLevel, level);
  }

  if (auto* cam = CivilianCallCam.Get()) CopyPose(cam, LevelEntry(CivilianCamPos, level, "CivilianCamPos"));

  // The clock stands still through the call, the tutorial and the objective until
  // OKObjectiveDialouge sets this to true.
  isTimeStart = false;
  if (auto* device = engine::Platform::Of(engine()).device) device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);

  currentLevel = level;
  // Every level is switched off before the chosen one goes on, so it does not matter which of them
  // the scene was saved with.
  for (auto& l : levels) SetActive(l, false);
  SetActive(LevelEntry(levels, level, "levels"), true);

  CopyPose(vehicleParent.Get(), LevelEntry(levelPos, level, "levelPos"));

  // A fallback for a level without a table row; the row's own limit replaces it below. It has to
  // be in place before Start copies LevelTime into currentTime.
  LevelTime = kDefaultLevelTime;
  // Pausing sets the time scale to 0, and the home and restart buttons do not set it back
  // themselves. Without this line a mission restarted from the pause menu could begin frozen.
  engine().time().set_timeScale(1.0f);

  // Without a row the caller flags, the crash allowance and the texts keep the values they already
  // had.
  if (const mission::LevelRow* row = mission::RowOf(level)) {
    OrderManager::LadyConvo = row->caller == mission::Caller::Lady;
    // Both flags are static and outlive the mission, so each is written, true or false, and not
    // just the one that applies.
    OrderManager::ManConvo = row->caller == mission::Caller::Man;
    if (levelText) levelText->text = "Mission " + std::to_string(level);
    hitChances = row->crashAllowance;
    LevelTime = row->timeLimit;
    if (objectiveText) objectiveText->text = mission::ObjectiveText(*row);
  }
}

// ---- first-frame step ----

void gamePlayScript::Start() {
  isGameFail = false;
  SetAllGameButtons(false);
  // A stored 0 means that the tutorial has not been shown. The key is set as soon as it opens, so
  // leaving halfway still counts as having seen it. The objective dialogue then waits for
  // tutorialEnd.
  if (PlayerPrefs::GetInt(keys::tutorial) != 0) {
    SetActive(ObjectiveDialougeBox, true);
    SetActive(tutorial, false);
  } else {
    SetActive(ObjectiveDialougeBox, false);
    SetActive(tutorial, true);
    PlayerPrefs::SetInt(keys::tutorial, 1);
  }
  TimerPlayFlag = false;
  // The time-out test in Update does not look at isTimeStart, so currentTime must hold the full
  // limit before the first Update, or the mission could fail at once.
  currentTime = LevelTime;
}

// ---- per-frame step ----

void gamePlayScript::Update() {
  if (isTimeStart) {
    // Elapsed frame time is what drives the clock, so the zero time scale of the pause menu halts
    // it without touching isTimeStart.
    currentTime -= engine().time().deltaTime();
    if (TimeText) TimeText->text = ToMinuteSeconds(currentTime);
    // TimerPlayFlag makes the warning a one-time event: the sound, the pulse and the red text
    // start on the first frame at or below the threshold and are not started again on later ones.
    if (currentTime <= kWarningTime && !TimerPlayFlag) {
      if (timeShort) timeShort->Play();
      if (TimeText) {
        if (auto* pulse = TimeText->gameObject().GetComponent<BubbleFast>()) pulse->set_enabled(true);
        TimeText->color = engine::Color(1, 0, 0, 1);
      }
      TimerPlayFlag = true;
    }
  }
  // isGameFail, set at the end of this block, keeps the following frames from storing the failure
  // and requesting the scene a second time. It also makes Read in RouteLine return without a
  // route.
  if (!isGameFail && currentTime <= 0) {
    HideBanner();
    // Outcome and reason belong together, because the result screen picks its text by the reason.
    // The batch needs a name: an unnamed temporary would end before the first write.
    PlayerPrefs::Batch result;
    PlayerPrefs::SetString(keys::LevelCompletion, keys::LevelFailed);
    PlayerPrefs::SetString(keys::LevelFailReason, keys::TimeOver);
    engine().scenes().LoadScene(scene_names::Complete_Failed);
    isGameFail = true;
  }
  if (ShopText) ShopText->text = std::to_string(PlayerPrefs::GetInt(keys::TotalEarning));
}

// 125.7 becomes 125, which is 2 minutes and 5 seconds and reads "2 : 05"; 0.9 already reads "0 :
// 00". A value that is not finite is shown as zero, since converting it to an integer is
// undefined.
std::string gamePlayScript::ToMinuteSeconds(float time) {
  // Truncated toward zero; the clock never shows a negative time (the last frame of a
  // time-out can step below zero).
  const std::int64_t t = std::isfinite(time) && time > 0 ? static_cast<std::int64_t>(time) : 0;
  const std::int64_t m = t / 60, s = t % 60;
  return std::to_string(m) + (s <= 9 ? " : 0" : " : ") + std::to_string(s);
}

// ---- tutorial and objective ----

void gamePlayScript::tutorialEnd() {
  SetActive(ObjectiveDialougeBox, true);
  SetActive(tutorial, false);
  Invoke("showBanner", kBannerDelay);
}

// This is the one place here that starts the clock. The game buttons, hidden since Start, come
// back at the same moment.
void gamePlayScript::OKObjectiveDialouge() {
  engine().time().set_timeScale(1.0f);
  isTimeStart = true;
  SetActive(ObjectiveDialougeBox, false);
  SetAllGameButtons(true);
  Invoke("showBanner", kBannerDelay);
}

void gamePlayScript::showBanner() {
  if (AdsLoader::instance) AdsLoader::instance->ShowBanner_Top();
}

void gamePlayScript::HandDeactive1() { SetActive(ControlHandAnim1, false); }
void gamePlayScript::HandDeactive2() { SetActive(ControlHandAnim2, false); }

// ---- pause menu ----

void gamePlayScript::HideBanner() {
  if (AdsLoader::instance) AdsLoader::instance->HideBanner();
}

void gamePlayScript::SetAllGameButtons(bool active) {
  for (auto& b : GameButtons) SetActive(b, active);
}

void gamePlayScript::ShowGameButtons() { SetAllGameButtons(true); }
void gamePlayScript::HideGameButtons() { SetAllGameButtons(false); }

// The zero time scale stops the mission clock, and together with the open pause box it also turns
// route guidance off. ResumeButtonClicked undoes these steps, so a step added here needs its
// opposite there.
void gamePlayScript::PauseButtonClicked() {
  HideBanner();
  if (AdsLoader::instance) AdsLoader::instance->PauseMenuAds();
  engine().time().set_timeScale(0.0f);
  SetActive(PauseDialougeBox, true);
  SetAllGameButtons(false);
}

void gamePlayScript::ResumeButtonClicked() {
  if (AdsLoader::instance) AdsLoader::instance->ShowBanner();
  engine().time().set_timeScale(1.0f);
  SetActive(PauseDialougeBox, false);
  SetAllGameButtons(true);
}

void gamePlayScript::HomeButtonClicked() {
  HideBanner();
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Onnly();
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::Main));
}

// CurrentLevel is left alone, so the reloaded scene plays the same level again from Awake.
void gamePlayScript::RestartButtonClicked() {
  HideBanner();
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Rewarded();
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::GamePlay));
  SetAllGameButtons(true);
}

void gamePlayScript::NextButtonClicked() {
  engine().time().set_timeScale(1.0f);
  HideBanner();
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Rewarded();
  SetActive(Loading, true);
  const int level = PlayerPrefs::GetInt(keys::CurrentLevel, 1);
  // Once level 20 is won the key holds 21. Loading the mission scene then would just clamp it back
  // and replay level 20, so the main scene is loaded instead.
  if (level > keys::kLevelCount) {
    if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::Main));
  } else {
    if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::GamePlay));
    engine().logger().Info("next in if: " + std::to_string(level));
  }
}

// Freezes the game and hides the buttons, but stores no outcome and loads no scene.
void gamePlayScript::ShowGameOver() {
  SetAllGameButtons(false);
  engine().time().set_timeScale(0.0f);
}

void gamePlayScript::WatchVideo() {
  auto* reach = engine::Platform::Of(engine()).reachability;
  // A platform without a reachability service is treated like one without a connection: the player
  // gets the message and no video is asked for.
  if (!reach || reach->internetReachability() == engine::NetworkReachability::NotReachable) {
    ToastHelper::ShowToast("No Internet Connection", false);
    return;
  }
  if (AdsLoader::instance) AdsLoader::instance->FreeCash(false);
}

// ---- completion ----

void gamePlayScript::ShowGameComplete() {
  HideBanner();
  // The clock stops before the result is taken, so Update no longer lowers currentTime and cannot
  // turn the win into a time-out while the next scene is on its way.
  isTimeStart = false;
  // The mission's result is kept whole or not at all: never a reward without its level.
  PlayerPrefs::Batch result;
  // Despite the key's name this is the time used, not the time left: a 180 second limit with 97.4
  // on the clock stores 82. The result screen prints it as the seconds taken.
  PlayerPrefs::SetInt(keys::TimerLeft, static_cast<int>(std::trunc(LevelTime - currentTime)));
  currentLevel = PlayerPrefs::GetInt(keys::CurrentLevel, 1);
  int total = PlayerPrefs::GetInt(keys::totalLevels, 1);
  // Flag lets the raise and the reward happen once. A second call reads back the level already
  // raised and stores it unchanged, with no further cash.
  if (Flag == 0) {
    Flag = 1;
    // total moves when the newest open level is won: winning 5 with total 5 makes both 6, while
    // replaying 3 with total 5 gives level 4 and leaves total at 5. The comparison must come
    // before currentLevel is raised.
    if (currentLevel == total) total = keys::AddSaturating(total, 1);
    currentLevel = keys::AddSaturating(currentLevel, 1);
    // Winning level 20 has just raised currentLevel to 21, so the min brings the lookup back
    // within the levels.
    AddCash(mission::MissionReward(std::min(currentLevel, keys::kLevelCount)));
  }
  PlayerPrefs::SetInt(keys::CurrentLevel, currentLevel);
  PlayerPrefs::SetInt(keys::totalLevels, total);
  PlayerPrefs::SetString(keys::LevelCompletion, keys::LevelCompleted);
  engine().scenes().LoadScene(scene_names::Complete_Failed);
}

// LevelEarning is replaced each time, as the result screen shows it as this mission's coins, while
// TotalEarning accumulates. The saturating sum stops at the limit where a plain int addition would
// overflow.
void gamePlayScript::AddCash(int RewardedCash) {
  PlayerPrefs::SetInt(keys::LevelEarning, RewardedCash);
  const int before = PlayerPrefs::GetInt(keys::TotalEarning);
  const int after = keys::AddSaturating(before, RewardedCash);
  engine().logger().Info("cash before: " + std::to_string(before));
  engine().logger().Info("cash after: " + std::to_string(after));
  PlayerPrefs::SetInt(keys::TotalEarning, after);
}

// ---- task steps ----

void gamePlayScript::TaskSetter() {
  SetActive(LevelEntry(FirstParkingObj, currentLevel, "FirstParkingObj"), false);
  const int truck = mission::StoredTruck();
  // Just these two trucks have their handler enabled here; for the others the step changes nothing
  // but the spot, the dashboard and the panel.
  if (truck == 0 || truck == 1) {
    if (engine::GameObject* t = mission::SelectedTruck()) {
      if (auto* handler = t->GetComponent<ToeTruckHandleControl>()) handler->set_enabled(true);
    }
  }
  if (auto* dash = DashboardOf(TowTruckDiveControl.Get()))
    dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Off);
  SetActive(TowTruckBackControl, true);
}

void gamePlayScript::ActiveTaskObj() {
  // Showing the final spot is what Read in RouteLine takes as the sign that the car is hooked.
  // From then on the target is this spot and the route runs to the end of the chain.
  SetActive(LevelEntry(FinalParkingObj, currentLevel, "FinalParkingObj"), true);
  SetActive(LevelEntry(ConnectVehiclesObj, currentLevel, "ConnectVehiclesObj"), false);
  if (engine::GameObject* first = LevelEntry(FirstParkingObj, currentLevel, "FirstParkingObj")) {
    // TaskSetter hid the spot itself; here its whole parent goes, along with anything else placed
    // under it.
    if (engine::Transform* parent = first->transform().parent()) parent->gameObject().SetActive(false);
  }
  // The hook handler of the selected truck. Trucks 0 and 1 carry ToeTruckHandleControl and
  // truck 2 NewToeTruckHandler; the later trucks carry NewToeTruckHandler too, so that every
  // truck of the garage can finish a mission.
  if (engine::GameObject* t = mission::SelectedTruck()) {
    // Both handler types are tried on whichever truck is selected, so this step needs no truck
    // numbers, unlike the one in TaskSetter.
    if (auto* h = t->GetComponent<ToeTruckHandleControl>()) h->set_enabled(false);
    if (auto* h = t->GetComponent<NewToeTruckHandler>()) h->set_enabled(false);
  }
  if (auto* dash = DashboardOf(TowTruckDiveControl.Get()))
    dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Full);
  // Closing the crane panel lets guidance show again, now for the towing leg.
  SetActive(TowTruckBackControl, false);
}

}  // namespace game
