#include "scenes/Scenes.h"

#include "game/shell/SceneNames.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
  manager.Register(std::string(game::scenes::First), BuildSplash);
  manager.Register(std::string(game::scenes::Main), BuildMain);
  manager.Register(std::string(game::scenes::VehicleSelection), BuildVehicleSelection);
  manager.Register(std::string(game::scenes::LevelSelection), BuildLevelSelection);
  manager.Register(std::string(game::scenes::GamePlay), BuildGamePlay);
  manager.Register(std::string(game::scenes::Complete_Failed), BuildCompleteFailed);
}

}  // namespace scenes
