/*
 * Walks the booted app from its first scene towards a mission by pressing the buttons of each
 * screen, and prints each press and scene change with its simulated time. RunDemo waits for the
 * first scene to hand over, then calls TravelOn up to four times; each call presses what
 * RoadButtons lists for the active scene, runs frames and waits for the scene's name to change.
 * That name alone steers the walk, so a scene RoadButtons has no entry for ends it.
 */
#include "app/Demo.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/levelSelectionScript.h"
#include "game/shell/LoadingManager.h"

namespace app {

namespace {
// Gives an empty name when no scene is active, so callers can compare names without a null check.
std::string SceneName(AppHost& host) {
  auto* s = host.engine().scenes().activeScene();
  return s ? s->name : "";
}

/// Runs frames until the scene changes or `seconds` pass; prints the change.
bool AwaitScene(AppHost& host, const std::string& from, double seconds) {
  // Waits are counted in frames: 10 s at 60 frames a second is 600 calls of Frame.
  int frames = static_cast<int>(seconds * host.options().fps);
  for (int i = 0; i < frames && !host.hasQuit(); ++i) {
    host.Frame();
    std::string now = SceneName(host);
    // Only the name is compared, so reloading a scene of the same name does not count as a change.
    if (now != from) {
      std::printf("  %6.2f s  scene %s\n", host.engine().time().realtimeSinceStartup(), now.c_str());
      return true;
    }
  }
  return false;
}

/// Presses `o` as a finger would, if it can be pressed now; says so.
bool Press(AppHost& host, engine::GameObject* o) {
  // A null object is a normal input, as RoadButtons may list one; it counts as not pressed.
  auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
  if (!button || !o->activeInHierarchy() || !button->interactable) return false;
  auto* label = o->GetComponentInChildren<engine::Text>();
  std::printf("  %6.2f s  press %s\n", host.engine().time().realtimeSinceStartup(),
              label && !label->text.empty() ? label->text.c_str() : o->name.c_str());
  auto* rect = o->GetComponent<engine::RectTransform>();
  glm::vec2 at = rect ? rect->worldRect().center() : glm::vec2(0.0f);
  auto& ui = engine::UiSystem::Of(host.engine());
  // The three events go to the same object and point in the order of a real tap.
  ui.PointerDown(*o, at);
  ui.PointerUp(*o, at);
  ui.PointerClick(*o, at);
  return true;
}

/// The buttons a player presses on each screen to go on along the road to a mission.
std::vector<engine::GameObject*> RoadButtons(AppHost& host) {
  auto& scenes = host.engine().scenes();
  std::string scene = SceneName(host);
  if (scene == "Main") return {scenes.Find("AcceptButton"), scenes.Find("NextButton")};
  if (scene == "VehicleSelection") return {scenes.Find("playButton")};
  if (scene == "LevelSelection") {
    auto* levels = scenes.FindObjectOfType<game::levelSelectionScript>();
    engine::GameObject* first = levels && !levels->levels.empty() ? levels->levels[0].Get() : nullptr;
    // TravelOn presses in list order, so the first level's entry comes before the play button.
    return {first, scenes.Find("PlayButton")};
  }
  return {};
}

/// Presses the screen's buttons, then the loading screen's continue button once it shows.
bool TravelOn(AppHost& host) {
  // Read before any press, because AwaitScene must compare with the scene the presses were made
  // in.
  std::string from = SceneName(host);
  bool pressed = false;
  // Press stands left of the `||` so that every button gets its press; the other way round, the
  // first success would skip the rest.
  for (engine::GameObject* o : RoadButtons(host)) pressed = Press(host, o) || pressed;
  if (!pressed) return false;
  // Gives the continue button up to 5 s of frames to show. If the scene changes without it,
  // AwaitScene still sees that on its first frame, as it compares with `from`.
  for (int i = 0; i < host.options().fps * 5; ++i) {
    host.Frame();
    auto& lm = game::LoadingManager::instance;
    if (lm && lm->LoadButton && lm->LoadButton->gameObject().activeInHierarchy() && lm->LoadButton->interactable) {
      std::printf("  %6.2f s  loading done, continue\n", host.engine().time().realtimeSinceStartup());
      Press(host, &lm->LoadButton->gameObject());
      break;
    }
  }
  return AwaitScene(host, from, 5);
}
}  // namespace

int RunDemo(const CommandLine& cl) {
  AppOptions o = AppOptionsFrom(cl, true);
  AppHost host(o);
  if (!host.Start()) return 1;
  std::printf("Headless demo, %d frames a second of simulated time\n", o.fps);
  std::printf("  %6.2f s  scene %s\n", 0.0, SceneName(host).c_str());
  if (!AwaitScene(host, SceneName(host), 10)) {
    std::printf("the first scene did not hand over\n");
    return 1;
  }
  for (int step = 0; step < 4; ++step) {
    // A step that presses nothing or leaves the scene unchanged ends the walk, but the exit status
    // stays 0.
    if (!TravelOn(host)) break;
  }
  host.Quit();
  std::printf("Demo finished at scene %s\n", SceneName(host).c_str());
  return 0;
}

}  // namespace app
