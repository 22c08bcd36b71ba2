/*
 * Turns the program's arguments into a CommandLine and then into the options of an app or scenario
 * run. ParseCommandLine walks the arguments once, left to right, taking an option's value from the
 * argument after it and checking numbers with ParseInt and ranges with ParseRange. The first bad
 * argument ends the walk with a message in error and no result. AppOptionsFrom and
 * RunnerOptionsFrom copy the parsed fields without checking them again.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

namespace app {

namespace {
// Accepts a whole decimal number that fills the string: "12" passes, while "", "12a" and " 12"
// fail. A number too large for long fails through r.ec. A number outside min to max has already
// been written to out when this returns false, so callers must look at the result first.
bool ParseInt(const char* s, long min, long max, long& out) {
  const char* end = s + std::strlen(s);
  auto r = std::from_chars(s, end, out);
  return r.ec == std::errc() && r.ptr == end && out >= min && out <= max;
}

/// "N" or "FIRST-LAST", each from `min` to `max`, FIRST no more than LAST.
bool ParseRange(const char* s, long min, long max, std::pair<int, int>& out) {
  const char* dash = std::strchr(s, '-');
  long first = 0, last = 0;
  if (dash == s) return false;
  // Without a dash the one number is both ends, so "7" gives 7 to 7. Otherwise "3-7" is cut at the
  // first dash into 3 and 7; "7-3" fails the order test, and "3-5-7" fails because "5-7" is not a
  // number.
  if (!dash) {
    if (!ParseInt(s, min, max, first)) return false;
    last = first;
  } else if (!ParseInt(std::string(s, dash).c_str(), min, max, first) || !ParseInt(dash + 1, min, max, last) ||
             first > last) {
    return false;
  }
  // out is written only on success, so a refused range leaves the caller's defaults as they were.
  out = {static_cast<int>(first), static_cast<int>(last)};
  return true;
}
}  // namespace

// error is written only when no value is returned. A repeated number, range or path keeps the last
// one given, while each --setting adds to a list. --help does not end the walk, so a bad argument
// after it still fails the call.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
  CommandLine cl;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Captures i by reference and steps it past the value, so the loop does not read the value as
    // an option. It takes the next argument whatever it looks like: "--fps --trace" gives --fps
    // the value "--trace", which then fails as a number.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--help-scenario") {
      cl.helpScenario = true;
    } else if (arg == "--analytics-report") {
      cl.analyticsReport = true;
    } else if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--demo") {
      cl.demo = true;
    } else if (arg == "--autoplay") {
      const char* v = value("--autoplay");
      long n = 0;
      // "all" is tested before the number and fills a field of its own; continue skips the numeric
      // parse, which would refuse it.
      if (v && std::strcmp(v, "all") == 0) {
        cl.autoplayAll = true;
        continue;
      }
      if (!v || !ParseInt(v, 1, 20, n)) {
        // A null v means value has already written its message, so the range message is set only
        // when there was a value to judge. The numeric options below follow the same pattern.
        if (v) error = "--autoplay takes a level from 1 to 20, or all";
        return std::nullopt;
      }
      cl.autoplay = static_cast<int>(n);
    } else if (arg == "--jobs") {
      const char* v = value("--jobs");
      long n = 0;
      if (!v || !ParseInt(v, 1, 1024, n)) {
        if (v) error = "--jobs takes a whole number of worker processes from 1 to 1024 (got " + std::string(v) + ")";
        return std::nullopt;
      }
      cl.jobs = static_cast<int>(n);
    } else if (arg == "--levels") {
      const char* v = value("--levels");
      if (!v || !ParseRange(v, 1, 20, cl.levels)) {
        if (v) error = "--levels takes a level or FIRST-LAST, from 1 to 20";
        return std::nullopt;
      }
    } else if (arg == "--trucks") {
      const char* v = value("--trucks");
      if (!v || !ParseRange(v, 0, 4, cl.trucks)) {
        if (v) error = "--trucks takes a truck or FIRST-LAST, from 0 to 4";
        return std::nullopt;
      }
    } else if (arg == "--truck") {
      const char* v = value("--truck");
      long n = 0;
      if (!v || !ParseInt(v, 0, 4, n)) {
        if (v) error = "--truck takes a truck from 0 to 4";
        return std::nullopt;
      }
      cl.truck = static_cast<int>(n);
    } else if (arg == "--timeout") {
      const char* v = value("--timeout");
      long n = 0;
      if (!v || !ParseInt(v, 0, 3600, n)) {
        if (v) error = "--timeout takes whole seconds from 0 to 3600";
        return std::nullopt;
      }
      cl.botTimeout = static_cast<double>(n);
    } else if (arg == "--trace") {
      cl.trace = true;
    } else if (arg == "--live-web") {
      cl.liveWeb = true;
    } else if (arg == "--scenario") {
      const char* v = value("--scenario");
      if (!v) return std::nullopt;
      cl.scenario = v;
    } else if (arg == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return std::nullopt;
      cl.dataDir = v;
    } else if (arg == "--fps") {
      const char* v = value("--fps");
      long n = 0;
      if (!v || !ParseInt(v, 1, 1000, n)) {
        if (v) error = "--fps takes a whole number from 1 to 1000";
        return std::nullopt;
      }
      cl.fps = static_cast<int>(n);
    } else if (arg == "--window-size") {
      const char* v = value("--window-size");
      // A missing value makes x null too, which ends the condition below before v is read.
      // "1280x720" is cut at the first x into 1280 and 720; "1280" has no x and is refused.
      const char* x = v ? std::strchr(v, 'x') : nullptr;
      long w = 0, h = 0;
      if (!x || !ParseInt(std::string(v, x).c_str(), 160, 8192, w) || !ParseInt(x + 1, 120, 8192, h)) {
        if (v) error = "--window-size takes WIDTHxHEIGHT, each from 160 (width) or 120 (height) to 8192";
        return std::nullopt;
      }
      cl.windowWidth = static_cast<int>(w);
      cl.windowHeight = static_cast<int>(h);
    } else if (arg == "--seed") {
      const char* v = value("--seed");
      long n = 0;
      // The upper limit is the largest 32-bit unsigned value, so the cast below loses nothing.
      if (!v || !ParseInt(v, 0, 4294967295L, n)) {
        if (v) error = "--seed takes a whole number from 0 to 4294967295";
        return std::nullopt;
      }
      cl.seed = static_cast<std::uint32_t>(n);
    } else if (arg == "--platform") {
      const char* v = value("--platform");
      if (!v) return std::nullopt;
      auto p = engine::ParsePlatform(v);
      if (!p) {
        error = "--platform is one of desktop, android, ios";
        return std::nullopt;
      }
      cl.platform = *p;
    } else if (arg == "--setting") {
      const char* v = value("--setting");
      if (!v) return std::nullopt;
      std::string kv = v;
      auto eq = kv.find('=');
      // The first = splits key from value, so "a=b=c" sets a to "b=c" and "a=" sets an empty
      // value. Text without = or with nothing before it is refused.
      if (eq == std::string::npos || eq == 0) {
        error = "--setting takes KEY=VALUE";
        return std::nullopt;
      }
      cl.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else {
      error = "unknown argument " + arg + " (see --help)";
      return std::nullopt;
    }
  }
  return cl;
}

// scripted comes from the caller, since no argument sets it. audioDevice and liveWeb are not
// filled in and keep their false defaults.
AppOptions AppOptionsFrom(const CommandLine& cl, bool scripted) {
  AppOptions o;
  o.scripted = scripted;
  o.headless = cl.headless;
  o.dataDir = cl.dataDir;
  o.fps = cl.fps;
  o.seed = cl.seed;
  o.trace = cl.trace;
  o.platform = cl.platform;
  o.settings = cl.settings;
  return o;
}

scenario::RunnerOptions RunnerOptionsFrom(const CommandLine& cl) {
  scenario::RunnerOptions ro;
  ro.dataDir = cl.dataDir;
  ro.fps = cl.fps;
  ro.seed = cl.seed;
  ro.trace = cl.trace;
  ro.liveWeb = cl.liveWeb;
  ro.headless = cl.headless;
  ro.platform = cl.platform;
  ro.settings = cl.settings;
  return ro;
}

// The raw string keeps line breaks and spaces exactly as typed and ends at the first closing
// parenthesis followed by a quote, so the text must not contain that pair. Limits and defaults are
// typed in by hand: a change to one in ParseCommandLine has to be made here as well.
const char* HelpText() {
  return R"(towtruck - a tow-truck driving game

usage:
  towtruck                      play in a window (without a display, the driving bot plays
                                mission 1 headless and shows its progress)
  towtruck --headless --scenario FILE [options]
                                run a scenario file without a window and check what it did
  towtruck --scenario FILE      run a scenario file in the window, drawing every frame
  towtruck --headless --demo    play the game's road headless and print what happened
  towtruck --analytics-report [--data-dir DIR]
                                summarise the analytics events recorded in the data directory
  towtruck --headless --autoplay LEVEL
                                let the driving bot play mission LEVEL (1 to 20) headless and
                                print what it did and the result: seconds, crashes, stars
  towtruck --headless --autoplay all [--jobs N] [--levels A-B] [--trucks A-B]
                                the campaign check: the bot plays every level with every
                                truck, each run in its own process on a fresh data directory,
                                N at a time (default one per core); prints a table and a
                                summary line, exit status 1 when any mission was not completed

options:
  --data-dir DIR        where progress and settings are kept (default: $XDG_DATA_HOME/towtruck,
                        or ~/.local/share/towtruck; a scenario gets a fresh temporary directory)
  --fps N               frames per second of the headless clock (default 60)
  --window-size WxH     the window's size in points (default 1280x720)
  --seed N              seed of the random source (default 1)
  --platform P          the platform the app reports: desktop (default), android, ios
  --setting KEY=VALUE   override one of the app's settings for this run
  --truck N             the truck (0 to 4) the driving bot drives (default: the one selected)
  --timeout S           seconds of game clock the driving bot has for a mission (default 900)
  --levels A-B          the levels the campaign check plays (default 1-20; one level: N)
  --trucks A-B          the trucks the campaign check drives (default 0-4; one truck: N)
  --jobs N              worker processes of the campaign check (1 to 1024, default one per core)
  --trace               print each scenario command as it runs and every engine log line
  --live-web            a scenario's web requests go to the real network (its http lines are errors)
  --help                this text
  --help-scenario       the commands and checks of a scenario file, with their usage
  --analytics-report    print how often each analytics event was recorded in the data
                        directory (events grouped by the text before their values) and the
                        missions completed and failed

exit status of a scenario run: 0 every check held; 1 a check failed (the file, line, expected
and actual value are printed); 2 the file cannot be read or parsed, or it uses a command of a
feature that is not built.

In the window: the mouse is the finger; arrows or WASD drive, Space brakes; C cycles the
cameras; at the crane W/S work the ARM lever and the Up/Down arrows the HOOK lever; Escape is
the device's back key; F11 toggles fullscreen; F1 shows the inspector.
)";
}

}  // namespace app
