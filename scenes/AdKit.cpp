#include "scenes/AdKit.h"

#include <string>

#include "ads/AdsLoader.h"
#include "ads/TestCalling.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace scenes::ui;

void BuildAdKit(engine::Scene& scene, bool withTestPanel) {
  auto& ads = scene.CreateObject("AdsLoader").AddComponent<game::AdsLoader>();
  if (const engine::Settings* settings = engine::Platform::Of(scene.engine()).settings) {
    const std::string debug = settings->Get(game::AdsLoader::kDebugPackageSetting);
    ads.DebugPackage = debug == "true" || debug == "1";
  }
  if (!withTestPanel) return;
  engine::GameObject& canvas = Canvas(scene, "AdsTestCanvas", 200);
  engine::Image& panel = Panel(scene, canvas.transform(), "TestCalling", kTopLeft, {260, -200}, {480, 320});
  auto& test = panel.gameObject().AddComponent<game::TestCalling>();
  test.DebugText = &Label(scene, panel.transform(), "DebugText", "", kCenter, {0, 0}, {460, 300}, 18);
  canvas.SetActive(false);
}

}  // namespace scenes
