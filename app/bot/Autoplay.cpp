/*
 * Alternates a bot Tick with a host frame until the bot finishes, the host quits or the frame
 * budget is spent, then builds the result from the bot's state and the stored preferences. The bot
 * acts before each frame, so that frame already sees its input. The preferences are the channel
 * from the game to the result and are only read here. Summary puts the result into words.
 */
#include "app/bot/Autoplay.h"

#include <cstdio>

#include "app/bot/DrivingBot.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/mission/gameComplete_Fail.h"
#include "game/shell/PrefKeys.h"

namespace app::bot {

AutoplayResult Autoplay(AppHost& host, double timeoutSeconds, const std::function<void(const std::string&)>& say,
                        const std::function<void()>& afterFrame,
                        const std::function<void(const std::string& phase, double inPhase)>& watch) {
  engine::Engine& e = host.engine();
  const double begin = e.time().realtimeSinceStartup();
  // Times count from the start of this run, not from the engine's start. An empty `say` silences
  // the bot.
  auto stamp = [&](const std::string& what) {
    if (!say) return;
    char t[32];
    std::snprintf(t, sizeof t, "  %7.2f s  ", e.time().realtimeSinceStartup() - begin);
    say(t + what);
  };
  DrivingBot bot(e, stamp);
  // A frame rate of zero or less counts as 60, so the budget never comes out empty for that
  // reason; 900 s at 60 is 54000 frames.
  const int fps = host.options().fps > 0 ? host.options().fps : 60;
  const long frames = static_cast<long>(timeoutSeconds * fps);
  Phase watched = bot.phase();
  double phaseBegan = begin;
  for (long i = 0; i < frames && !bot.finished() && !host.hasQuit(); ++i) {
    bot.Tick();
    if (bot.finished()) break;
    host.Frame();
    if (afterFrame) afterFrame();
    if (watch) {
      const double now = e.time().realtimeSinceStartup();
      if (bot.phase() != watched) {
        watched = bot.phase();
        // The first report of a new phase therefore gives 0 seconds.
        phaseBegan = now;
      }
      watch(PhaseName(watched), now - phaseBegan);
    }
  }
  bot.Tick();  // notices a scene change made by the last frame

  AutoplayResult r;
  // Only what this run did counts: the stored result may be an earlier run's, so it is read
  // only when the game left this mission for the result screen.
  r.left = !bot.leftFor().empty();
  // On a time-out both `left` and `gaveUp` stay false, which is how Summary recognises an
  // unfinished mission.
  r.gaveUp = bot.finished() && !r.left;
  r.crashes = bot.crashes();
  r.realSeconds = e.time().realtimeSinceStartup() - begin;
  r.phase = PhaseName(bot.phase());
  auto& prefs = host.prefs();
  r.completed = bot.leftFor() == "Complete_Failed" &&
                prefs.GetString(game::keys::LevelCompletion) == game::keys::LevelCompleted;
  // Otherwise `seconds` and `stars` stay 0, so an earlier run's stored time cannot slip into a
  // failed result.
  if (r.completed) {
    r.seconds = prefs.GetInt(game::keys::TimerLeft);
    r.stars = game::gameComplete_Fail::StarsFor(r.seconds);
  }
  return r;
}

std::string Summary(int level, const AutoplayResult& r) {
  char line[160];
  const char* crashWord = r.crashes == 1 ? "crash" : "crashes";
  // Tested first because a completed mission has also left its scene and would otherwise read as
  // failed.
  if (r.completed) {
    std::snprintf(line, sizeof line, "level %d: completed in %d s, %d %s, %d %s", level, r.seconds, r.crashes,
                  crashWord, r.stars, r.stars == 1 ? "star" : "stars");
  } else if (r.gaveUp) {
    std::snprintf(line, sizeof line, "level %d: not played, the bot found no mission to play", level);
  } else if (r.left) {
    std::snprintf(line, sizeof line, "level %d: failed, %d %s", level, r.crashes, crashWord);
  } else {
    std::snprintf(line, sizeof line, "level %d: not finished after %.0f s (%s), %d %s", level, r.realSeconds,
                  r.phase.c_str(), r.crashes, crashWord);
  }
  return line;
}

}  // namespace app::bot
