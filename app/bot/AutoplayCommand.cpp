#include "app/bot/AutoplayCommand.h"

#include <cstdio>
#include <string>

#include "app/AppHost.h"
#include "app/bot/Autoplay.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"

namespace app::bot {

namespace {
constexpr double kTimeout = 900.0;  // s of real time
}

int RunAutoplay(const CommandLine& cl) {
  AppOptions o = AppOptionsFrom(cl, true);
  AppHost host(o);
  host.prefs().SetInt(game::keys::CurrentLevel, cl.autoplay);
  if (host.prefs().GetInt(game::keys::totalLevels, 0) < cl.autoplay) {
    host.prefs().SetInt(game::keys::totalLevels, cl.autoplay);
  }
  if (!host.Start(std::string(game::scene_names::GamePlay))) {
    std::printf("cannot start the mission scene\n");
    return 1;
  }
  std::printf("Driving bot, mission %d, %d frames a second of simulated time\n", cl.autoplay, o.fps);
  AutoplayResult r = Autoplay(host, kTimeout, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  std::printf("%s\n", Summary(cl.autoplay, r).c_str());
  host.Quit();
  return r.completed ? 0 : 1;
}

}  // namespace app::bot
