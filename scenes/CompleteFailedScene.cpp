#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

// The screen's own content arrives with its subsystem; until then it offers the road onward.
void BuildCompleteFailed(engine::Scene& scene) {
  BuildBackdrop(scene, {0.53f, 0.74f, 0.92f, 1.0f});
  engine::GameObject& canvas = BuildScreenCanvas(scene, "RESULT");
  AddLoadButton(scene, canvas.transform(), "NextButton", "NEXT", "LevelSelection", kBottomRight, {-200, 100});
  AddLoadButton(scene, canvas.transform(), "BackButton", "HOME", "Main", kBottomLeft, {200, 100});
  BuildLoadingScreen(scene, scene.name);
}

}  // namespace scenes
