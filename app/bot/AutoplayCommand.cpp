/*
 * Writes the level and truck into the preferences, boots straight into the mission scene, lets
 * Autoplay play it and prints a summary and a result line. The preferences are set before Start,
 * so they are in place when the scene loads. The result line is parsed by the campaign check, so
 * its format is shared with ReadResultLine.
 */
#include "app/bot/AutoplayCommand.h"

#include <cstdio>
#include <string>

#include "app/AppHost.h"
#include "app/bot/Autoplay.h"
#include "app/bot/Campaign.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"

namespace app::bot {

int RunAutoplay(const CommandLine& cl) {
  AppOptions o = AppOptionsFrom(cl, true);
  AppHost host(o);
  if (cl.truck >= 0) host.prefs().SetInt(game::keys::SelectedCar, cl.truck);
  host.prefs().SetInt(game::keys::CurrentLevel, cl.autoplay);
  // Raises the stored count but never lowers it: for level 7, a stored 3 becomes 7 and a stored 12
  // stays.
  if (host.prefs().GetInt(game::keys::totalLevels, 0) < cl.autoplay) {
    host.prefs().SetInt(game::keys::totalLevels, cl.autoplay);
  }
  if (!host.Start(std::string(game::scene_names::GamePlay))) {
    std::printf("cannot start the mission scene\n");
    return 1;
  }
  std::printf("Driving bot, mission %d, %d frames a second of simulated time\n", cl.autoplay, o.fps);
  AutoplayResult r = Autoplay(host, cl.botTimeout, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
  std::printf("%s\n", Summary(cl.autoplay, r).c_str());
  const auto* scene = host.engine().scenes().activeScene();
  // Truck and level are read back after the run, so the line reports what the preferences hold
  // now, even when no truck was given.
  std::printf("%s\n", ResultLine(cl.autoplay, host.prefs().GetInt(game::keys::SelectedCar, 0), r,
                                 scene ? scene->name : std::string(), host.prefs().GetInt(game::keys::CurrentLevel))
                          .c_str());
  // Output to a pipe is buffered, so this hands over the result line before the shutdown starts.
  std::fflush(stdout);
  host.Quit();
  return r.completed ? 0 : 1;
}

}  // namespace app::bot
