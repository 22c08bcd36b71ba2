#include "game/mission/gamePlayScript.h"
#include "scenes/AdKit.h"
#include "scenes/BackKeyKit.h"
#include "scenes/InMissionSettings.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/SoundKit.h"
#include "scenes/UiKit.h"
#include "scenes/mission/GamePlayCamera.h"
#include "scenes/mission/GamePlayParts.h"

namespace scenes {

// The mission scene: all twenty levels at once. The controller comes first, so that it is
// the first created and the first to wake; the pieces then fill its fields.
void BuildGamePlay(engine::Scene& scene) {
  mission::MissionParts parts;
  parts.controller = &scene.CreateObject("gamePlayScript").AddComponent<game::gamePlayScript>();
  BuildAdKit(scene, false);
  mission::BuildTown(scene, parts);
  mission::BuildLevels(scene, parts);
  mission::BuildMissionInterface(scene, parts);
  mission::BuildTrucks(scene, parts);
  mission::BuildMissionViews(scene, parts);
  mission::BuildPhoneCall(scene, parts);

  // The in-mission settings sit on a canvas of their own above the driving interface, so
  // that the stored settings apply when the mission starts; the pause menu opens the panel.
  engine::GameObject& settings = ui::Canvas(scene, "SettingsCanvas", 30);
  BuildInMissionSettings(scene, settings.transform());
  BuildSoundManager(scene, false);
  if (engine::Transform* node = settings.transform().Find("settingGamePlay")) {
    if (engine::Transform* panel = node->Find("InMissionSettingsPanel")) {
      engine::Ref<engine::GameObject> open(&panel->gameObject());
      parts.settingsButton->onClick.AddListener([open] {
        if (open) open->SetActive(true);
      });
    }
  }
  game::LoadingManager& loading = BuildLoadingScreen(scene, scene.name);
  parts.controller->Loading = loading.LoadingWindow;
  // The back key pauses the mission, as the pause button does.
  for (const auto& shown : parts.controller->GameButtons) {
    if (!shown || shown->name != "PauseButton") continue;
    if (auto* pause = shown->GetComponent<engine::Button>()) BuildBackKey(scene, *pause, {loading.LoadingWindow.Get()});
  }
  mission::BuildHitFeedback(scene, parts);
}

}  // namespace scenes
