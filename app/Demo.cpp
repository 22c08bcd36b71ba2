#include "app/Demo.h"

#include <cstdio>
#include <string>

#include "app/AppHost.h"
#include "engine/ui/Selectable.h"
#include "game/shell/LoadingManager.h"

namespace app {

namespace {
std::string SceneName(AppHost& host) {
  auto* s = host.engine().scenes().activeScene();
  return s ? s->name : "";
}

/// Runs frames until the scene changes or `seconds` pass; prints the change.
bool AwaitScene(AppHost& host, const std::string& from, double seconds) {
  int frames = static_cast<int>(seconds * host.options().fps);
  for (int i = 0; i < frames && !host.hasQuit(); ++i) {
    host.Frame();
    std::string now = SceneName(host);
    if (now != from) {
      std::printf("  %6.2f s  scene %s\n", host.engine().time().realtimeSinceStartup(), now.c_str());
      return true;
    }
  }
  return false;
}

/// Presses the screen's forward button, then the loading screen's continue button.
bool TravelOn(AppHost& host) {
  std::string from = SceneName(host);
  auto* next = host.engine().scenes().Find("NextButton");
  auto* button = next ? next->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  std::printf("  %6.2f s  press %s\n", host.engine().time().realtimeSinceStartup(),
              next->transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text.c_str());
  button->onClick.Invoke();
  for (int i = 0; i < host.options().fps * 5; ++i) {
    host.Frame();
    auto& lm = game::LoadingManager::instance;
    if (lm && lm->LoadButton && lm->LoadButton->gameObject().activeInHierarchy() && lm->LoadButton->interactable) {
      std::printf("  %6.2f s  loading done, continue\n", host.engine().time().realtimeSinceStartup());
      lm->LoadButton->onClick.Invoke();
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
    if (!TravelOn(host)) break;
  }
  host.Quit();
  std::printf("Demo finished at scene %s\n", SceneName(host).c_str());
  return 0;
}

}  // namespace app
