/*
 * Runs the level selection screen from progress kept in PlayerPrefs. Start asks NewestLevel how
 * far the player has got and sets up locks, labels, buttons, stars and the objective from that one
 * number. A press then goes through LevelButtonClicked, which stores CurrentLevel, and
 * playButtonClicked hands over to the LoadingManager. Button indices start at 0 while stored level
 * numbers start at 1, so the methods convert between them with level - 1 or level + 1.
 */
#include "game/garage/levelSelectionScript.h"

#include <algorithm>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/NetworkCheck.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"
#include "ui/effects/BubbleFast.h"

namespace game {

namespace {
using engine::PlayerPrefs;


using engine::SetActive;
// A null object or one without a Button is passed over, so callers can hand in the result of At
// unchecked.
void SetInteractable(engine::GameObject* o, bool on) {
  if (auto* b = o ? o->GetComponent<engine::Button>() : nullptr) b->interactable = on;
}
// Switches the BubbleFast component and not the object, so a button that stops pulsing stays on
// screen.
void SetPulsing(engine::GameObject* o, bool on) {
  if (auto* p = o ? o->GetComponent<BubbleFast>() : nullptr) p->set_enabled(on);
}
}  // namespace

TT_REGISTER(levelSelectionScript, engine::Behaviour, t) {
  t.field("levels", &levelSelectionScript::levels)
      .field("locks", &levelSelectionScript::locks)
      .field("hover_Levels", &levelSelectionScript::hover_Levels)
      .field("ObjectivesOfMission", &levelSelectionScript::ObjectivesOfMission)
      .field("MissionDescription", &levelSelectionScript::MissionDescription)
      .field("PlayButton", &levelSelectionScript::PlayButton)
      .field("Loading", &levelSelectionScript::Loading)
      .field("LevelHand", &levelSelectionScript::LevelHand)
      .field("StoreCoins", &levelSelectionScript::StoreCoins)
      .field("cashText", &levelSelectionScript::cashText)
      .field("selectedLevel", &levelSelectionScript::selectedLevel)
      .field("bestStars", &levelSelectionScript::bestStars)
      .op("LevelButtonClicked", &levelSelectionScript::LevelButtonClicked)
      .op("playButtonClicked", &levelSelectionScript::playButtonClicked)
      .op("BackButtonClicked", &levelSelectionScript::BackButtonClicked)
      .op("LoadingFalse", &levelSelectionScript::LoadingFalse)
      .op("LoadingFalseback", &levelSelectionScript::LoadingFalseback)
      .op("adCall", &levelSelectionScript::adCall)
      .op("WatchVideo", &levelSelectionScript::WatchVideo)
      .op("HandCheck", &levelSelectionScript::HandCheck)
      .op("ShowBestStars", &levelSelectionScript::ShowBestStars);
}

void levelSelectionScript::Awake() {
  selectedLevel = 0;
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device)
    device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  // The hint shows while HandFirstCheck is 0; HandCheck stores 1 and so keeps it hidden on later
  // visits.
  SetActive(LevelHand, PlayerPrefs::GetInt(keys::HandFirstCheck) == 0);
}

void levelSelectionScript::Start() {
  // The delay before adCall counts game time, so it would never run out if the time scale were
  // still 0.
  engine::Engine::current().time().set_timeScale(1.0f);
  const int n = NewestLevel();

  // All locks go on first and levels 1 to n are opened after, so levels past n stay locked. With n
  // = 3, the locks at 0, 1 and 2 are hidden.
  for (auto& lock : locks) SetActive(lock, true);
  for (int level = 1; level <= n; ++level) {
    if (engine::GameObject* lock = At(locks, level - 1)) lock->SetActive(false);
    SetLabel(level - 1, "Cleared");
  }
  // Every button is reset before the unlocked ones are enabled below, which leaves those past n
  // unpressable and not pulsing.
  for (auto& button : levels) {
    SetInteractable(button.Get(), false);
    SetPulsing(button.Get(), false);
  }
  SetPulsing(At(levels, n - 1), true);
  // Must follow the loop above, which has already written "Cleared" on level n as well. With n =
  // 3, labels 0 and 1 keep "Cleared" and label 2 ends as "NEW".
  SetLabel(n - 1, "NEW");
  for (int level = 1; level <= n; ++level) SetInteractable(At(levels, level - 1), true);
  Highlight(n - 1);
  ShowBestStars(n);
  TypeObjective(n);
  if (cashText) cashText->text = std::to_string(PlayerPrefs::GetInt(keys::TotalEarning));
}

void levelSelectionScript::Update() {
  // The balance is read again each frame, so a change made elsewhere shows without this script
  // being told.
  const std::string cash = std::to_string(PlayerPrefs::GetInt(keys::TotalEarning));
  if (StoreCoins) StoreCoins->text = cash;
  if (cashText) cashText->text = cash;
}

void levelSelectionScript::LevelButtonClicked(int level) {
  // The index must fit both the fixed level count and the buttons set in the scene; otherwise
  // nothing is stored and the earlier pick stands.
  if (level < 0 || level >= keys::kLevelCount || level >= static_cast<int>(levels.size())) {
    engine().logger().Warning("levelSelectionScript: there is no level button " + std::to_string(level));
    return;
  }
  Highlight(level);
  // Button 4 stores CurrentLevel 5; c - 1 below turns that back into index 4.
  PlayerPrefs::SetInt(keys::CurrentLevel, level + 1);
  const int c = PlayerPrefs::GetInt(keys::CurrentLevel);
  // All pulses stop first, so only the picked button is left pulsing, including when the newest
  // level was pulsing since Start.
  for (auto& button : levels) SetPulsing(button.Get(), false);
  SetPulsing(At(levels, c - 1), true);
  SetInteractable(PlayButton.Get(), true);
  TypeObjective(c);
  engine().logger().Info(std::to_string(level));
}

void levelSelectionScript::playButtonClicked() {
  SetActive(Loading, true);
  // Reads with a default of 1 and writes the result back, so the key exists before the mission
  // loads even if no level was ever picked.
  PlayerPrefs::SetInt(keys::CurrentLevel, PlayerPrefs::GetInt(keys::CurrentLevel, 1));
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::GamePlay));
}

void levelSelectionScript::BackButtonClicked() {
  SetActive(Loading, true);
  if (LoadingManager::instance) LoadingManager::instance->LoadLevel(std::string(scene_names::VehicleSelection));
}

void levelSelectionScript::LoadingFalse() {
  SetActive(Loading, false);
  // adCall is named by string here and in the registration above, so a rename has to change both.
  Invoke("adCall", kAdCallDelay);
}

void levelSelectionScript::LoadingFalseback() { SetActive(Loading, false); }

void levelSelectionScript::adCall() { engine::Engine::current().scenes().LoadScene(scene_names::GamePlay); }

void levelSelectionScript::WatchVideo() {
  // Without a network the toast is shown and no video is requested.
  if (!NetworkReachable()) {
    ShowNoInternetToast();
    return;
  }
  if (AdsLoader::instance) AdsLoader::instance->FreeCash(false);
}

void levelSelectionScript::HandCheck() {
  if (PlayerPrefs::GetInt(keys::HandFirstCheck) != 0) return;
  PlayerPrefs::SetInt(keys::HandFirstCheck, 1);
  SetActive(LevelHand, false);
}

void levelSelectionScript::ShowBestStars(int newest) {
  for (int level = 1; level <= static_cast<int>(bestStars.size()); ++level) {
    engine::GameObject* row = At(bestStars, level - 1);
    if (!row) continue;
    // Stored stars are held within 0 to 3, and a level past the newest counts as 0 whatever is
    // stored for it.
    const int best = level <= newest ? std::clamp(PlayerPrefs::GetInt(keys::BestStars(level)), 0, 3) : 0;
    row->SetActive(best > 0);
    int k = 0;
    for (engine::Transform* child : row->transform().children()) {
      // k advances only on children that carry a Text, so other children in the row do not use up
      // a star. With best = 2, texts 0 and 1 get the earned colour and text 2 the missing one.
      if (auto* star = child->gameObject().GetComponent<engine::Text>())
        star->color = k++ < best ? earnedStarColor : missingStarColor;
    }
  }
}

// Besides reading, this repairs the stored value: 25 is written back as the level count, and 0 or
// less as 1. Start relies on the result being at least 1 for its n - 1 indices.
int levelSelectionScript::NewestLevel() {
  int n = PlayerPrefs::GetInt(keys::totalLevels, 1);
  if (n >= keys::kLevelCount) {
    PlayerPrefs::SetInt(keys::totalLevels, keys::kLevelCount);
    n = keys::kLevelCount;
  } else if (n < 1) {
    // Level 1 is always open; store that so that completing it unlocks level 2.
    engine().logger().Warning("levelSelectionScript: stored totalLevels " + std::to_string(n) + " is below 1; using 1");
    PlayerPrefs::SetInt(keys::totalLevels, 1);
    n = 1;
  }
  return n;
}

void levelSelectionScript::TypeObjective(int levelNumber) {
  // The objectives are indexed by level number - 1, like every per-level array.
  const int i = levelNumber - 1;
  // A level without an objective leaves the description as it was.
  if (i < 0 || i >= static_cast<int>(ObjectivesOfMission.size())) {
    engine().logger().Warning("levelSelectionScript: no objective for level " + std::to_string(levelNumber));
    return;
  }
  if (MissionDescription) MissionDescription->Typer(ObjectivesOfMission[static_cast<std::size_t>(i)], kTypingDelay);
}

void levelSelectionScript::Highlight(int index) {
  // Clears every highlight first, so at most one is on; an index outside the list leaves none.
  for (auto& hover : hover_Levels) SetActive(hover, false);
  if (engine::GameObject* hover = At(hover_Levels, index)) hover->SetActive(true);
}

// Gives null both for an index outside the list and for an empty slot, so callers test the pointer
// before using it.
engine::GameObject* levelSelectionScript::At(const std::vector<engine::Ref<engine::GameObject>>& list,
                                             int index) const {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].Get();
}

void levelSelectionScript::SetLabel(int index, const std::string& text) {
  engine::GameObject* button = At(levels, index);
  // The label is child 1, so a button needs at least two children; one with fewer is skipped.
  if (!button || button->transform().childCount() < 2) return;
  if (auto* label = button->transform().GetChild(1)->gameObject().GetComponent<engine::Text>()) label->text = text;
}

}  // namespace game
