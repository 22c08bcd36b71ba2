/*
 * Drives the main menu: its dialogues, the cash display, the back key and the way into vehicle
 * selection. Awake settles the first-run privacy notice before Start restores normal time, and
 * Update then refreshes the cash and runs the two-press exit. The button methods mostly switch
 * panels or hand over to the ads loader, the loading screen or the store links. Cash and first-run
 * state come from the stored preferences.
 */
#include "game/shell/mainMenuScript.h"

#include "ads/AdsLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/input/Input.h"
#include "game/garage/TyreRotate.h"
#include "game/settings/settingScript.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/NetworkCheck.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StoreLinks.h"
#include "game/shell/ToastHelper.h"

namespace game {

engine::Ref<mainMenuScript> mainMenuScript::instance;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { mainMenuScript::instance = nullptr; });

using engine::PlayerPrefs;

using engine::SetActive;
// Tests the whole parent chain: a panel under a hidden parent counts as closed, and so does an
// unset reference.
bool Open(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

TT_REGISTER(mainMenuScript, engine::Behaviour, t) {
  t.field("instance", &mainMenuScript::instance)
      .field("settingDialouge", &mainMenuScript::settingDialouge)
      .field("rateDialouge", &mainMenuScript::rateDialouge)
      .field("RateUsDialogue", &mainMenuScript::RateUsDialogue)
      .field("exitDialouge", &mainMenuScript::exitDialouge)
      .field("privacyDialouge", &mainMenuScript::privacyDialouge)
      .field("Settings", &mainMenuScript::Settings)
      .field("shop", &mainMenuScript::shop)
      .field("privacy", &mainMenuScript::privacy)
      .field("freecash", &mainMenuScript::freecash)
      .field("NativeAdObj", &mainMenuScript::NativeAdObj)
      .field("storeCoins", &mainMenuScript::storeCoins)
      .field("cashText", &mainMenuScript::cashText)
      .field("Loading", &mainMenuScript::Loading)
      .field("worker", &mainMenuScript::worker)
      .field("isExitPressed", &mainMenuScript::isExitPressed)
      .field("timeToExit", &mainMenuScript::timeToExit)
      .field("isEscapeCount", &mainMenuScript::isEscapeCount)
      .op("playButtonClicked", &mainMenuScript::playButtonClicked)
      .op("settingButtonClicked", &mainMenuScript::settingButtonClicked)
      .op("settingDialogueCrossed", &mainMenuScript::settingDialogueCrossed)
      .op("rateButtonClicked", &mainMenuScript::rateButtonClicked)
      .op("likeButtonClicked", &mainMenuScript::likeButtonClicked)
      .op("laterButtonClicked", &mainMenuScript::laterButtonClicked)
      .op("moreButtonClicked", &mainMenuScript::moreButtonClicked)
      .op("exitButtonClicked", &mainMenuScript::exitButtonClicked)
      .op("yesExitDialouge", &mainMenuScript::yesExitDialouge)
      .op("noExitDialouge", &mainMenuScript::noExitDialouge)
      .op("LoadingFalse", &mainMenuScript::LoadingFalse)
      .op("tyreRotateOff", &mainMenuScript::tyreRotateOff)
      .op("WatchVideo", &mainMenuScript::WatchVideo)
      .op("PrivacyPolicyLink", &mainMenuScript::PrivacyPolicyLink);
}

void mainMenuScript::Awake() {
  // The first menu to wake keeps the role; a later one does not replace it while it exists.
  if (!instance) instance = this;
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device)
    device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // A missing key reads as 0, which marks the first run. The key is written as soon as the notice
  // is shown, not when it is closed, so the notice appears once and the ad object stays off during
  // that visit.
  if (PlayerPrefs::GetInt(keys::privacy) != 0) {
    SetActive(NativeAdObj, true);
  } else {
    SetActive(NativeAdObj, false);
    SetActive(privacyDialouge, true);
    PlayerPrefs::SetInt(keys::privacy, 1);
  }
  SetActive(settingDialouge, false);
  SetActive(exitDialouge, false);
}

void mainMenuScript::Start() {
  auto& e = engine::Engine::current();
  e.logger().Info("cash " + std::to_string(PlayerPrefs::GetInt(keys::TotalEarning)));
  // The time scale is engine-wide and may have been changed by another scene. At 0 the exit timer
  // in Update would stand still.
  e.time().set_timeScale(1.0f);
  SetActive(rateDialouge, false);
  SetActive(exitDialouge, false);
}

void mainMenuScript::Update() {
  auto& e = engine::Engine::current();
  // Read afresh each frame, so cash credited by other code appears without a notification.
  const std::string cash = std::to_string(PlayerPrefs::GetInt(keys::TotalEarning));
  if (storeCoins) storeCoins->text = cash;
  if (cashText) cashText->text = cash;

  // `isExitPressed` is true while idle and false while a second press is awaited; the timer runs
  // only in the latter state. It advances before the blocked-key test below, so the window also
  // runs out behind an open panel.
  if (!isExitPressed) timeToExit += e.time().deltaTime();

  if (!engine::Input::Of(e).GetKeyDown(engine::KeyCode::Escape) || BackKeyBlocked()) return;
  ++isEscapeCount;
  e.logger().Info("isEscapeCount value is " + std::to_string(isEscapeCount));
  // The first press from idle arms the exit: it restarts the timer and shows the hint.
  if (isExitPressed) {
    isExitPressed = false;
    timeToExit = 0.0f;
    ToastHelper::ShowToast("PRESS AGAIN TO EXIT", false);
  }
  // The even count keeps the arming press from quitting in the same frame. From idle with a count
  // of 0, the first press makes it 1 and only arms; a second within kExitWindow makes it 2 and
  // quits.
  if (timeToExit <= kExitWindow && !isExitPressed && isEscapeCount % 2 == 0) {
    isExitPressed = true;
    isEscapeCount = 0;
    Quit();
  } else if (timeToExit > kExitWindow) {
    // A press after the window has passed only returns to idle, without a toast, so the next press
    // arms the exit again.
    isExitPressed = true;
    isEscapeCount = 0;
  }
}

bool mainMenuScript::BackKeyBlocked() const { return Open(Settings) || Open(shop) || Open(privacy) || Open(freecash); }

void mainMenuScript::Quit() {
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device) device->Quit();
}

void mainMenuScript::playButtonClicked() {
  // The ad is requested before the loading panel and the load. The new scene then waits in
  // LoadingManager until its SwitchScene is called.
  if (AdsLoader::instance) AdsLoader::instance->ShowAdmob_Onnly();
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::VehicleSelection));
}

void mainMenuScript::settingButtonClicked() { SetActive(settingDialouge, true); }

void mainMenuScript::settingDialogueCrossed() {
  SetActive(settingDialouge, false);
  if (settingScript::instance) settingScript::instance->defaultSettings();
}

void mainMenuScript::rateButtonClicked() {
  SetActive(rateDialouge, true);
  SetActive(exitDialouge, false);
}

void mainMenuScript::likeButtonClicked() {
  // Players who have already submitted a rating go straight to the store page; the others get the
  // rating dialogue first.
  if (PlayerPrefs::GetInt(keys::RateUsSubmitted) != 0) {
    store::Open(store::OwnAppPage());
  } else {
    SetActive(RateUsDialogue, true);
  }
}

void mainMenuScript::laterButtonClicked() {
  // Closes both dialogues, which is why noExitDialouge can reuse it.
  SetActive(rateDialouge, false);
  SetActive(exitDialouge, false);
}

void mainMenuScript::noExitDialouge() { laterButtonClicked(); }

void mainMenuScript::moreButtonClicked() { store::Open(store::Setting(store::kDeveloperPageKey)); }

void mainMenuScript::exitButtonClicked() {
  SetActive(rateDialouge, false);
  SetActive(exitDialouge, true);
}

void mainMenuScript::yesExitDialouge() { Quit(); }

void mainMenuScript::LoadingFalse() { SetActive(Loading, false); }

void mainMenuScript::tyreRotateOff() {
  // Stops the wheels that exist at the time of the call; one created later is unaffected. The
  // worker's animator goes to idle along with them.
  for (TyreRotate* wheel : engine::Engine::current().scenes().FindObjectsOfType<TyreRotate>(true)) wheel->set_enabled(false);
  if (worker) {
    if (auto* animator = worker->GetComponent<engine::Animator>()) animator->SetBool("idle", true);
  }
}

void mainMenuScript::WatchVideo() {
  // Connectivity is checked first, so an offline player gets a toast and no ad request. No cash is
  // added here; the request goes to AdsLoader.
  if (!NetworkReachable()) {
    ShowNoInternetToast();
    return;
  }
  if (AdsLoader::instance) AdsLoader::instance->FreeCash(false);
}

// The address comes from the caller and is opened unchanged.
void mainMenuScript::PrivacyPolicyLink(std::string Url) { store::Open(Url); }

}  // namespace game
