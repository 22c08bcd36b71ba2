/*
 * Waits out the delay in a coroutine, so the splash scene keeps running, and then starts an
 * asynchronous load of the main menu.
 */
#include "game/shell/Splash.h"

#include "engine/core/Engine.h"
#include "game/shell/SceneNames.h"

namespace game {

TT_REGISTER(Splash, engine::Behaviour, t) {}

void Splash::Start() { StartCoroutine(LoadMainMenu(), "LoadMainMenu"); }

engine::Routine Splash::LoadMainMenu() {
  co_await engine::WaitForSeconds(kDelay);
  engine::Engine::current().scenes().LoadSceneAsync(scene_names::Main);
}

}  // namespace game
