#pragma once
// Autoplay: hands one mission to the driving bot and runs frames until the mission scene is
// left or the time-out passes, then reads the result the game stored.

#include <functional>
#include <string>

#include "app/AppHost.h"

namespace app::bot {

struct AutoplayResult {
  bool left = false;       // the mission scene was left before the time-out
  bool gaveUp = false;     // the bot stopped without leaving the mission (nothing to play)
  bool completed = false;  // the game stored this mission as completed
  int seconds = 0;         // the mission's seconds as the result screen shows them
  int crashes = 0;         // the most crashes the truck's counter showed
  int stars = 0;           // the result screen's stars (0 when not completed)
  double realSeconds = 0;  // real (simulated wall-clock) seconds the run took
  std::string phase;       // what the bot was doing at the end
};

/// Plays the mission in `host`'s loaded "GamePlay" scene through the player's controls for at
/// most `timeoutSeconds` of real time. `say` hears each thing the bot does, with the mission's
/// real time in front ("  12.50 s  skip the call"); `afterFrame` runs after each frame (the
/// window's drawing). `watch`, when given, hears after each frame what the bot is doing (the
/// phase's name, as `AutoplayResult::phase` says it) and for how many real seconds it has been
/// doing it. Main thread; not from inside a frame.
AutoplayResult Autoplay(AppHost& host, double timeoutSeconds, const std::function<void(const std::string&)>& say,
                        const std::function<void()>& afterFrame = {},
                        const std::function<void(const std::string& phase, double inPhase)>& watch = {});

/// One line: "level 3: completed in 52 s, 1 crash, 2 stars" or "level 3: failed ...".
std::string Summary(int level, const AutoplayResult& result);

}  // namespace app::bot
