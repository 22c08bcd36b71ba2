#include "scenes/Scenes.h"

#include "game/shell/SceneNames.h"
#include "scenes/InMissionSettings.h"
#include "scenes/LoadingScreen.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
  manager.Register(std::string(game::scenes::First), BuildSplash);
  manager.Register(std::string(game::scenes::Main), BuildMain);
  manager.Register(std::string(game::scenes::VehicleSelection), BuildVehicleSelection);
  manager.Register(std::string(game::scenes::LevelSelection), BuildLevelSelection);
  manager.Register(std::string(game::scenes::GamePlay), BuildGamePlay);
  manager.Register(std::string(game::scenes::Complete_Failed), BuildCompleteFailed);
}

void BuildCarriedObjects(engine::Scene& persistent, std::string_view target) {
  if (target == game::scenes::First) return;
  BuildAdKit(persistent, false);
  BuildAdNetworks(persistent);
  if (target == game::scenes::Main) return;
  // The main menu's manager ran its set-up there, long before this scene.
  BuildSoundManager(persistent, true).SetAllAudiosources();
}

}  // namespace scenes
