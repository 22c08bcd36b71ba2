/*
 * Runs two independent coroutine chains: a repeating indicator that reveals a row of images, and a
 * scene load that drives the slider, the percentage and the prompt. LoadLevel begins the load with
 * activation held, and SwitchScene releases it through the shared `operation`.
 */
#include "game/shell/LoadingManager1.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"

namespace game {

engine::Ref<LoadingManager1> LoadingManager1::instance;
namespace {
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { LoadingManager1::instance = nullptr; });
}

TT_REGISTER(LoadingManager1, engine::Behaviour, t) {
  t.field("instance", &LoadingManager1::instance)
      .field("loadingImages", &LoadingManager1::loadingImages)
      .field("loadingBar", &LoadingManager1::loadingBar)
      .field("loadingText", &LoadingManager1::loadingText)
      .field("LoadButton", &LoadingManager1::LoadButton)
      .field("TapToPlayText", &LoadingManager1::TapToPlayText)
      .field("LodingAnimatedObj", &LoadingManager1::LodingAnimatedObj)
      .op("LoadLevel", &LoadingManager1::LoadLevel)
      .op("SwitchScene", &LoadingManager1::SwitchScene)
      .op("LoadingIndicator", &LoadingManager1::LoadingIndicator)
      .op("PercentText", &LoadingManager1::PercentText);
}

void LoadingManager1::Awake() { instance = this; }

// The first pass starts after 0.02 s and the next ones follow every 2 s. The method is named by
// string, so renaming it means changing this line too.
void LoadingManager1::Start() { InvokeRepeating("LoadingIndicator", 0.02f, kIndicatorPeriod); }

void LoadingManager1::LoadingIndicator() {
  for (auto& img : loadingImages) {
    if (img) img->gameObject().SetActive(false);
  }
  StartCoroutine(ShowImages(), "ShowImages");
}

// The wait comes before each image, so the row starts empty. Three images are complete after 1.5 s
// and stay for 0.5 s until LoadingIndicator hides them again.
engine::Routine LoadingManager1::ShowImages() {
  for (std::size_t i = 0; i < loadingImages.size(); ++i) {
    co_await engine::WaitForSeconds(kImageStep);
    if (loadingImages[i]) loadingImages[i]->gameObject().SetActive(true);
  }
}

std::string LoadingManager1::PercentText(float progress) {
  // Takes the raw progress and scales it here, so callers must not divide by 0.9 first: 0.45 gives
  // "50 %", and 0.9 or more gives "100 %".
  float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
  // Halves go to the even neighbour, as the platform's rounding does.
  double percent = std::nearbyint(static_cast<double>(p) * 100.0);
  return std::to_string(static_cast<int>(percent)) + " %";
}

void LoadingManager1::LoadLevel(std::string sceneName) {
  StartCoroutine(LoadAsynchronously(std::move(sceneName)), "LoadAsynchronously");
}

engine::Routine LoadingManager1::LoadAsynchronously(std::string sceneName) {
  operation = engine::Engine::current().scenes().LoadSceneAsync(sceneName);
  operation->allowSceneActivation = false;
  auto op = operation;
  while (!op->isDone()) {
    float p = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
    if (loadingBar) loadingBar->set_value(p);
    if (loadingText) loadingText->text = PercentText(op->progress());
    // While the scene waits for SwitchScene this block runs again each frame and sets the same
    // states.
    if (op->progress() >= 0.9f) {
      if (LodingAnimatedObj) LodingAnimatedObj->SetActive(false);
      if (LoadButton) LoadButton->interactable = true;
      if (TapToPlayText) TapToPlayText->SetActive(true);
    }
    co_await engine::NextFrame();
  }
}

void LoadingManager1::SwitchScene() {
  // A press before any load has begun is ignored.
  if (operation) operation->allowSceneActivation = true;
}

}  // namespace game
