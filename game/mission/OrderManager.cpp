/*
 * Runs the opening call as a chain: Start schedules CallStart, which starts the ONConv routine,
 * which ends in HandOver. SkipCall cuts the chain at whatever point it has reached and goes to
 * HandOver itself. `handedOver` is the shared guard that keeps the switch to the driving view from
 * running twice. The timer and the routine are cancelled by name, so the strings used to start and
 * stop them must match.
 */
#include "game/mission/OrderManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Statics.h"
#include "engine/ui/Canvas.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/vehicleManagerScript.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DashboardDisplay.h"

namespace game {

bool OrderManager::ManConvo = false;
bool OrderManager::LadyConvo = false;
namespace {
// The flags are static and outlive the scene, so they need a reset of their own; the constant
// exists only to register it during static initialisation.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  OrderManager::ManConvo = false;
  OrderManager::LadyConvo = false;
});

using mission::SetActive;

void ShowEntry(const std::vector<engine::Ref<engine::GameObject>>& list, std::size_t i, bool active) {
  // The voice list may be shorter than the conversation; lines beyond its end are then shown
  // without a voice.
  if (i < list.size()) SetActive(list[i], active);
}
}  // namespace

TT_REGISTER(OrderManager, engine::Behaviour, t) {
  t.field("ManConvo", &OrderManager::ManConvo)
      .field("LadyConvo", &OrderManager::LadyConvo)
      .field("conversation", &OrderManager::conversation)
      .field("audioConvoLady", &OrderManager::audioConvoLady)
      .field("audioConvoMan", &OrderManager::audioConvoMan)
      .field("RingingText", &OrderManager::RingingText)
      .field("RingingTone", &OrderManager::RingingTone)
      .field("PoliceMan", &OrderManager::PoliceMan)
      .field("MusicAudio", &OrderManager::MusicAudio)
      .field("SoundAudio", &OrderManager::SoundAudio)
      .field("handedOver", &OrderManager::handedOver)
      .op("CallStart", &OrderManager::CallStart)
      .op("ONConv", &OrderManager::ONConv)
      .op("SkipCall", &OrderManager::SkipCall);
}

// Music and sound stay off during the call; HandOver turns them on.
void OrderManager::Awake() {
  SetActive(MusicAudio, false);
  SetActive(SoundAudio, false);
}

void OrderManager::Start() {
  if (!handedOver) Invoke("CallStart", kRingTime);
}

void OrderManager::CallStart() {
  if (handedOver) return;  // skipped already: the call never plays over the driving view
  if (PoliceMan) {
    if (auto* anim = PoliceMan->GetComponent<engine::Animator>()) anim->SetBool("PickPhone", true);
  }
  StartCoroutine(ONConv(), "ONConv");
  // CallStart can also be run as an operation before its timer fires; the timer left pending would
  // then start a second conversation.
  CancelInvoke("CallStart");
  SetActive(RingingText, false);
  SetActive(RingingTone, false);
}

engine::Routine OrderManager::ONConv() {
  co_await engine::WaitForSecondsRealtime(kPickUpWait);
  const std::vector<engine::Ref<engine::GameObject>>* voices = nullptr;
  float lineTime = 0;
  // The man is tested first, so he speaks if both flags are set.
  if (ManConvo) {
    voices = &audioConvoMan;
    lineTime = kManLineTime;
  } else if (LadyConvo) {
    voices = &audioConvoLady;
    lineTime = kLadyLineTime;
  } else {
    co_return;
  }
  for (std::size_t i = 0; i < conversation.size(); ++i) {
    ShowEntry(conversation, i, true);
    ShowEntry(*voices, i, true);
    // Real time keeps the lines running at any game time scale. Five lines of the man take about
    // 4.5 + 5 * 4 + 1.6 = 26.1 s from pick-up to hand-over, the lady's 4.5 + 5 * 4.5 + 1.6 = 28.6
    // s.
    co_await engine::WaitForSecondsRealtime(lineTime);
    ShowEntry(conversation, i, false);
    ShowEntry(*voices, i, false);
    if (i + 1 == conversation.size()) {
      if (gamePlayScript::instance) SetActive(gamePlayScript::instance->imgFade, true);
      co_await engine::WaitForSecondsRealtime(kFadeTime);
      HandOver();
    }
  }
}

void OrderManager::SkipCall() {
  // Stopped first, so that the routine cannot show another line or reach its own hand-over after
  // the skip.
  StopCoroutine("ONConv");
  // Before the pick-up nothing else would stop the phone: the pick-up would still start the
  // call over the driving view. Cancel it and silence the ringing.
  CancelInvoke("CallStart");
  SetActive(RingingText, false);
  SetActive(RingingTone, false);
  if (handedOver) return;
  if (gamePlayScript::instance) SetActive(gamePlayScript::instance->imgFade, true);
  HandOver();
}

void OrderManager::HandOver() {
  if (handedOver) return;
  // Set before the switch begins, so any later call to CallStart, SkipCall or HandOver sees that
  // the mission has moved on.
  handedOver = true;
  gamePlayScript* g = gamePlayScript::instance.Get();
  if (g) {
    SetActive(g->cutScene, false);
    SetActive(g->drv_Cam, true);
    if (g->mainCanvas) {
      g->mainCanvas->alpha = 1.0f;
      g->mainCanvas->interactable = true;
    }
    if (g->sceneCanvas) g->sceneCanvas->alpha = 0.0f;
    SetActive(g->MainCanvas, true);
    if (g->MainCanvas) {
      if (auto* dash = g->MainCanvas->GetComponentInChildren<vehicle::DashboardDisplay>(true)) {
        dash->SetDisplayType(vehicle::DashboardDisplay::DisplayType::Full);
      }
    }
    if (g->sceneCanvas) g->sceneCanvas->interactable = false;
    SetActive(g->imgFade, false);
    SetActive(g->CallCanvas, false);
    if (g->drv_Cam) {
      if (auto* cam = g->drv_Cam->GetComponent<vehicle::ChaseCamera>()) cam->SetTarget(mission::SelectedTruck());
    }
    // The list starts at level 1: level 3 takes entry 2, and a level outside the list gives
    // nullptr with a warning.
    SetActive(mission::LevelEntry(g->FirstParkingObj, mission::StoredLevel(), "FirstParkingObj"), true);
  }
  // Outside the block above, so the dispatcher goes and the sound starts even when there is no
  // gamePlayScript.
  SetActive(PoliceMan, false);
  SetActive(MusicAudio, true);
  SetActive(SoundAudio, true);
}

}  // namespace game
