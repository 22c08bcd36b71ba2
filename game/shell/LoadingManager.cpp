/*
 * Loads a scene in the background and holds it back until the player accepts it. LoadLevel starts
 * a coroutine that stores the engine's load in `operation` and polls it once a frame; SwitchScene
 * later releases that same object, so it has an effect only after a load has begun. The static
 * `instance` points to the loading screen that woke last.
 */
#include "game/shell/LoadingManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"

namespace game {

engine::Ref<LoadingManager> LoadingManager::instance;
std::function<void()> LoadingManager::showLoadingPromotion;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  LoadingManager::instance = nullptr;
  LoadingManager::showLoadingPromotion = nullptr;
});
}

TT_REGISTER(LoadingManager, engine::Behaviour, t) {
  t.field("instance", &LoadingManager::instance)
      .field("LoadingWindow", &LoadingManager::LoadingWindow)
      .field("loadingBar", &LoadingManager::loadingBar)
      .field("LoadButton", &LoadingManager::LoadButton)
      .field("loadingSceneName", &LoadingManager::loadingSceneName)
      .field("unloadSceneName", &LoadingManager::unloadSceneName)
      .op("LoadLevel", &LoadingManager::LoadLevel)
      .op("SwitchScene", &LoadingManager::SwitchScene)
      .op("CancelOperation", &LoadingManager::CancelOperation);
}

void LoadingManager::Awake() { instance = this; }

void LoadingManager::LoadLevel(std::string LoadSceneName) {
  if (showLoadingPromotion) showLoadingPromotion();
  StartCoroutine(LoadAsynchronously(LoadSceneName), "LoadAsynchronously");
  // Kept for CancelOperation, which unloads by this name.
  loadingSceneName = LoadSceneName;
  if (LoadingWindow) LoadingWindow->SetActive(true);
}

engine::Routine LoadingManager::LoadAsynchronously(std::string sceneName) {
  operation = engine::Engine::current().scenes().LoadSceneAsync(sceneName);
  operation->allowSceneActivation = false;
  // The local copy keeps this loop on its own load even if a second LoadLevel replaces the member.
  auto op = operation;
  while (!op->isDone()) {
    // A raw progress of 0.9 counts as fully loaded, so 0.45 fills half the bar and the clamp holds
    // later values at 1.
    float progress = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
    if (loadingBar) loadingBar->fillAmount = progress;
    if (op->progress() >= 0.9f && LoadButton) {
      LoadButton->gameObject().SetActive(true);
      LoadButton->interactable = true;
    }
    co_await engine::NextFrame();
  }
}

void LoadingManager::SwitchScene() {
  if (!operation) {
    engine::Engine::current().logger().Warning("LoadingManager: nothing is loading");
    return;
  }
  operation->allowSceneActivation = true;
}

void LoadingManager::CancelOperation() {
  auto& scenes = engine::Engine::current().scenes();
  scenes.UnloadSceneAsync(loadingSceneName);
  scenes.LoadScene(unloadSceneName);
}

}  // namespace game
