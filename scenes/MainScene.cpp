#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

// The screen's own content arrives with its subsystem; until then it offers the road onward.
void BuildMain(engine::Scene& scene) {
  BuildAdKit(scene, true);
  BuildBackdrop(scene, {0.53f, 0.74f, 0.92f, 1.0f});
  engine::GameObject& canvas = BuildScreenCanvas(scene, "MAIN MENU");
  AddLoadButton(scene, canvas.transform(), "NextButton", "PLAY", "VehicleSelection", kBottomRight, {-200, 100});
  BuildLoadingScreen(scene, scene.name);
}

}  // namespace scenes
