/*
 * Assembles the opening scene: the ad objects, a backdrop, one canvas with the splash behaviour
 * and the title, a loading screen inside that canvas, and the screenshot object.
 */
#include "game/shell/SceneNames.h"
#include "game/shell/Splash.h"
#include "scenes/AdKit.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenshotKit.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

void BuildSplash(engine::Scene& scene) {
  BuildAdKit(scene, false);
  BuildAdNetworks(scene);
  BuildBackdrop(scene, {0.98f, 0.62f, 0.25f, 1.0f});
  engine::GameObject& canvas = Canvas(scene, "Canvas", 0);
  canvas.AddComponent<game::Splash>();
  // This opaque fill covers the whole canvas, so it is created before the labels and the loading
  // screen that have to show above it.
  Fill(scene, canvas.transform(), "Background").AddComponent<engine::Image>().color = {0.07f, 0.09f, 0.16f, 1.0f};
  Label(scene, canvas.transform(), "GameTitle", "TOW TRUCK", kCenter, {0, 110}, {1000, 140}, 110, palette::kAccent,
        true);
  Label(scene, canvas.transform(), "Subtitle", "ROADSIDE RESCUE", kCenter, {0, 10}, {1000, 60}, 40, palette::kText,
        true);
  BuildAlternativeLoadingScreen(scene, canvas.transform());
  BuildScreenshots(scene);
}

}  // namespace scenes
