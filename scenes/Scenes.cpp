/*
 * Ties each scene name to the function that builds it, and stocks the persistent scene for a run
 * that starts further on. The later function works in stages and returns as soon as the target
 * needs no more.
 */
#include "scenes/Scenes.h"

#include "game/shell/SceneNames.h"
#include "scenes/AdKit.h"
#include "scenes/SoundKit.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
  manager.Register(std::string(game::scene_names::First), BuildSplash);
  manager.Register(std::string(game::scene_names::Main), BuildMain);
  manager.Register(std::string(game::scene_names::VehicleSelection), BuildVehicleSelection);
  manager.Register(std::string(game::scene_names::LevelSelection), BuildLevelSelection);
  manager.Register(std::string(game::scene_names::GamePlay), BuildGamePlay);
  manager.Register(std::string(game::scene_names::Complete_Failed), BuildCompleteFailed);
}

void BuildCarriedObjects(engine::Scene& persistent, std::string_view target) {
  if (target == game::scene_names::First) return;
  BuildAdKit(persistent, false);
  BuildAdNetworks(persistent);
  // The main menu gets the ad objects only; each later target, and also a name that is not
  // registered, goes on to the sound manager.
  if (target == game::scene_names::Main) return;
  // The main menu's manager ran its set-up there, long before this scene.
  BuildSoundManager(persistent, true).SetAllAudiosources();
}

}  // namespace scenes
