/*
 * Plays a scenario file line by line against an app host and turns the outcome into an exit
 * status. Run tokenizes the whole file before the first command executes, then hands each line to
 * Exec, which finds the command's row in a table, checks that the app is in the right phase and
 * calls the handler. Handlers work on the shared Runner state: the host, the options it is built
 * from, the settings waiting for it and the count of checks. Problems travel as exceptions,
 * ScriptError for a fault of the file and CheckFailed for an app that is not as the line wants,
 * and both end the run.
 */
#include "app/scenario/Runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <span>
#include <sstream>
#include <string_view>

#include "app/Finger.h"
#include "app/bot/Autoplay.h"
#include "app/scenario/AdCommands.h"
#include "app/scenario/Refs.h"
#include "engine/anim/Animator.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/platform/FileText.h"
#include "engine/platform/ScriptedWebClient.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/Input.h"
#include "packages/dailyrewards/WallClock.h"

namespace app::scenario {

namespace {

using ScriptError = ScriptProblem;
/// Stops the run: a check did not hold (exit 1).
struct CheckFailed {
  // Both texts are completed by Run into "expected X, got Y", so they are phrased as the tail of
  // that sentence.
  std::string expected;
  std::string got;
};

// Control never returns from here or from Unsupported, so callers may use a value right after
// testing it and calling Bad. Run catches the exception, adds the file and line, and returns 2.
[[noreturn]] void Bad(std::string msg) { throw ScriptError{std::move(msg)}; }
[[noreturn]] void Unsupported(const std::string& what) { throw ScriptError{"not supported: " + what}; }

// "%g" keeps six significant digits and drops trailing zeros, so a timeout of 60 reads "60" and
// not "60.000000".
std::string Fmt(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// `what` names the value in the message only. ParseNumber takes plain decimals, so "1e3" or "0x10"
// ends the run here.
double Number(const Token& t, const char* what) {
  auto v = ParseNumber(t.text);
  if (!v) Bad(std::string("expected a number for ") + what + ", got '" + t.text + "'");
  return *v;
}

// A whole number from `min` to `max`; anything else is an error of the file.
long long Whole(const Token& t, const char* what, long long min, long long max) {
  const double v = Number(t, what);
  // The range is tested on the double before the cast, because converting a double that the
  // integer type cannot hold is undefined. "3.5" fails the first test, since its floor is 3.
  if (v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max)) {
    Bad(std::string("expected a whole number from ") + std::to_string(min) + " to " + std::to_string(max) + " for " +
        what + ", got '" + t.text + "'");
  }
  return static_cast<long long>(v);
}

// A number that a float holds.
float Float(const Token& t, const char* what) {
  const double v = Number(t, what);
  // Tested before the cast for the same reason: narrowing a double beyond the float range is
  // undefined. Values too small for a float do pass and lose precision.
  if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    Bad(std::string("the number for ") + what + " is out of range, got '" + t.text + "'");
  }
  return static_cast<float>(v);
}

// Seconds of real time as a number of frames that an int holds.
int FramesFor(const Token& t, const char* what, int fps) {
  const double s = Number(t, what);
  // Rounds up so that the wait is not shorter than asked: 0.51 s at 60 fps is 30.6, so 31 frames.
  // The small subtraction keeps rounding noise in the product from adding a frame: 0.5 s gives
  // ceil(29.999999), which is 30.
  const double frames = std::ceil(s * fps - 1e-6);
  if (s < 0 || frames > std::numeric_limits<int>::max()) {
    Bad(std::string("the number for ") + what + " is out of range, got '" + t.text + "'");
  }
  return static_cast<int>(frames);
}

// Just the two lower-case words count; "1", "yes" or "True" are errors of the file.
bool Bool(const Token& t) {
  auto v = ParseBool(t.text);
  if (!v) Bad("expected true or false, got '" + t.text + "'");
  return *v;
}

// The spelling picks the type of an operation's argument. Unquoted true or false is a bool, 3 an
// int, 3.0 a float, and anything else a string. Quotes force a string, so "3" in quotes stays
// text.
engine::Value ArgValue(const Token& t) {
  if (!t.quoted) {
    if (auto b = ParseBool(t.text)) return *b;
    if (auto n = ParseNumber(t.text)) {
      // A whole number whose size reaches 2147483648 falls through to float, as the cast to int
      // would not be defined for all of them. The test uses the absolute value, so -2147483648
      // becomes a float too.
      if (t.text.find('.') == std::string::npos && std::abs(*n) < 2147483648.0) return static_cast<int>(*n);
      return Float(t, "an argument");
    }
  }
  return t.text;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

void DumpTree(engine::Engine& e) {
  for (engine::Scene* s : e.scenes().loadedScenes()) {
    std::printf("scene %s\n", s->name.c_str());
    // A std::function and not a plain lambda, because the walk has to call itself by name. It
    // captures by reference, which holds since it never outlives this loop pass.
    std::function<void(engine::Transform&, int)> walk = [&](engine::Transform& t, int depth) {
      engine::GameObject& o = t.gameObject();
      std::string comps;
      for (auto& c : o.components()) comps += " " + c->Type().name;
      // The indent is a field width applied to an empty string: roots get 2 blanks, their children
      // 4, the next level 6. The + 1 skips the blank that the loop above puts before the first
      // component name.
      std::printf("%*s%s%s [%s]\n", depth * 2 + 2, "", o.name.c_str(), o.activeSelf() ? "" : " (inactive)",
                  comps.c_str() + 1);
      for (engine::Transform* ch : t.children()) walk(*ch, depth + 1);
    };
    for (engine::Transform* r : s->roots()) walk(*r, 0);
  }
}

}  // namespace

// Copies the options into the form the host takes but does not build the host, so that a platform
// command can still change them first.
Runner::Runner(std::filesystem::path file, RunnerOptions options, WindowHooks window)
    : file_(std::move(file)), options_(std::move(options)), window_(std::move(window)) {
  // Everything below reads options_ and not the parameter, which has been moved from by now.
  appOptions_.scripted = true;
  appOptions_.headless = options_.headless;
  appOptions_.dataDir = options_.dataDir;
  appOptions_.fps = options_.fps;
  appOptions_.seed = options_.seed;
  appOptions_.trace = options_.trace;
  appOptions_.liveWeb = options_.liveWeb;
  appOptions_.platform = options_.platform;
  appOptions_.settings = options_.settings;
}

Runner::~Runner() = default;

// Needs host_ to exist. Handlers whose row says Started may call it freely, because Exec has
// checked that before they run.
engine::Engine& Runner::E() { return host_->engine(); }

// A host alone is not enough: setup commands can create one long before start is reached.
void Runner::RequireStarted(const std::string& cmd) const {
  if (!host_ || !host_->started()) Bad(cmd + " needs the app started: use start first");
}

int Runner::Run() {
  std::string readError;
  std::optional<std::string> source = engine::ReadFileLimited(file_, readError);
  if (!source) {
    std::fprintf(stderr, "%s: the scenario file %s\n", file_.string().c_str(), readError.c_str());
    return 2;
  }
  // A bad line anywhere stops the run here, before any command has had an effect.
  std::optional<ParseError> perr;
  auto lines = Tokenize(*source, perr);
  if (perr) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.string().c_str(), perr->line, perr->message.c_str());
    return 2;
  }
  for (const Line& line : lines) {
    // Echoed before the command executes, so that whatever the command prints comes after its own
    // line. Quoted words get their quotes back, without escaping again what is inside.
    if (options_.trace) {
      std::string text;
      for (auto& w : line.words) text += (text.empty() ? "" : " ") + (w.quoted ? Quote(w.text) : w.text);
      std::printf("%s:%d: %s\n", file_.filename().string().c_str(), line.number, text.c_str());
    }
    try {
      // The first exception ends the run; the lines after it are not executed. File faults go to
      // stderr with status 2, failed checks to stdout with status 1.
      Exec(line);
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "%s:%d: %s\n", file_.string().c_str(), line.number, e.message.c_str());
      return 2;
    } catch (const CheckFailed& f) {
      std::printf("%s:%d: expected %s, got %s\n", file_.string().c_str(), line.number, f.expected.c_str(),
                  f.got.c_str());
      std::printf("%s: 0 passed, 1 failed\n", file_.filename().string().c_str());
      std::fflush(stdout);
      return 1;
    }
  }
  std::printf("%s: %d passed, 0 failed\n", file_.filename().string().c_str(), checks_);
  // The result is out before the game shuts down (what watches the output learns it then).
  std::fflush(stdout);
  return 0;
}

// Advances the app up to n frames and stops early once it has quit, so a long wait after a quit
// returns at once. The window hook is optional and runs after each frame.
void Runner::Frames(int n) {
  for (int i = 0; i < n && !host_->hasQuit(); ++i) {
    host_->Frame();
    if (window_.afterFrame) window_.afterFrame(*host_);
  }
}

// An object that cannot be found is a failed check (exit 1) and not a fault of the file, because
// whether it exists depends on what the app has done so far.
engine::GameObject& Runner::Object(const Token& ref) {
  std::string why;
  engine::GameObject* o = ResolveObject(E(), ref.text, why);
  if (!o) throw CheckFailed{"an object for " + ref.text, "no such object (" + why + ")"};
  return *o;
}

AppHost& Runner::Host() {
  if (!host_) {
    host_ = std::make_unique<AppHost>(appOptions_);
    // Settings given before the host existed are applied in file order. The list is then emptied,
    // and later setting commands go straight to the host.
    for (auto& [k, v] : pendingSettings_) host_->settings().Override(k, v);
    pendingSettings_.clear();
  }
  return *host_;
}

// ---- the commands ----

/// When a command may run.
enum class When {
  BeforeStart,  // setup only: the app is not started yet
  Anytime,
  Started,  // the app is started
};

// One line of the command table. The usage text serves both the help listing and the error for a
// malformed line, so the two cannot drift apart.
struct Runner::CommandRow {
  std::string_view name;
  std::string_view usage;
  When when;
  /// Runs the line (its words after the command's name); null for a feature not built.
  void (*run)(Runner& r, const CommandRow& row, Words w);

  /// The words number `n`, else the line is answered with the usage.
  void Need(Words w, std::size_t n) const {
    if (w.size() != n) Bad(std::string("usage: ") + std::string(usage));
  }
  // For wrong words that a plain count cannot detect. Being noreturn, it lets a handler end an if
  // chain with it and use the chosen value afterwards.
  [[noreturn]] void Misused() const { Bad(std::string("usage: ") + std::string(usage)); }
};

// The handlers live in a struct nested in Runner because that gives them access to its private
// members. Each receives its own row, for usage errors, and the words after the command name.
struct Runner::CommandHandlers {
  static void Platform(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    auto p = engine::ParsePlatform(w[0].text);
    if (!p) Bad("unknown platform " + w[0].text);
    // Recorded in the options for a host not yet made, and also set on the device when an earlier
    // setup command has already made one.
    r.appOptions_.platform = *p;
    if (r.host_) r.host_->device().SetPlatform(*p);
  }

  // Does not call Host(), so a setting alone does not create the host; it waits in
  // pendingSettings_ until something else does.
  static void Setting(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 2);
    if (r.host_) {
      r.host_->settings().Override(w[0].text, w[1].text);
    } else {
      r.pendingSettings_.emplace_back(w[0].text, w[1].text);
    }
  }

  static void Network(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    bool on = w[0].text == "on";
    if (!on && w[0].text != "off") row.Misused();
    // Reachability and the scripted web client are switched together, so that what the app is told
    // about the network agrees with how its requests fare. A live web run has no scripted client,
    // and then reachability alone changes.
    r.Host().scriptedReachability()->Set(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : engine::NetworkReachability::NotReachable);
    if (r.Host().scriptedWeb()) r.Host().scriptedWeb()->SetNetworkAvailable(on);
  }

  static void Clock(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    // This word has to be tested before parsing, as it is no time and would otherwise be answered
    // as a malformed one.
    if (w[0].text == "unavailable") {
      r.Host().wallClock().SetUnavailable();
      return;
    }
    auto start = dailyrewards::ParseLocalTime(w[0].text);
    if (!start) Bad("clock wants \"YYYY-MM-DDTHH:MM:SS\" or unavailable, got '" + w[0].text + "'");
    r.Host().wallClock().SetScripted(*start);
  }

  static void SignIn(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    if (w[0].text != "ok" && w[0].text != "fail") row.Misused();
    r.Host().gameServices().SetSignInResult(w[0].text == "ok");
  }

  static void Pref(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 3);
    auto& p = r.Host().prefs();
    constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
    // The limits are those of int, so the cast cannot overflow; 2147483648 is an error of the
    // file.
    if (w[0].text == "int") p.SetInt(w[1].text, static_cast<int>(Whole(w[2], "an int pref", kIntMin, kIntMax)));
    else if (w[0].text == "float") p.SetFloat(w[1].text, Float(w[2], "a float pref"));
    else if (w[0].text == "string") p.SetString(w[1].text, w[2].text);
    else row.Misused();
  }

  static void File(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 2);
    // The resolver decides whether the path is acceptable, and nothing is created on disk until it
    // has agreed.
    auto resolved = engine::ResolveDataFile(r.Host().dataDir(), w[0].text);
    if (!resolved) Bad("file PATH must be a relative path inside the data directory");
    auto full = *resolved;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode writes the text as it stands, without newline translation, and opening the
    // stream this way replaces an existing file.
    std::ofstream(full, std::ios::binary) << w[1].text;
  }

  static void Http(Runner& r, const CommandRow& row, Words w) {
    // Either no body at all (3 words) or a body keyword with its value (5 words). With 3 words the
    // response has an empty body.
    if (w.size() != 3 && w.size() != 5) row.Misused();
    if (w[1].text != "status") row.Misused();
    if (!r.Host().scriptedWeb()) Bad("http: this run uses the real web client (--live-web)");
    std::string body;
    if (w.size() == 5) {
      if (w[3].text == "body") {
        body = w[4].text;
      } else if (w[3].text == "bodyfile") {
        std::string why;
        // The path is taken from the scenario file's folder, not from the working directory, so a
        // scenario can be run from anywhere. Bodies may be 16 times larger than the usual text
        // file limit.
        auto bytes = engine::ReadFileLimited(r.file_.parent_path() / w[4].text, why, 16 * engine::kTextFileLimit);
        if (!bytes) Bad("bodyfile " + w[4].text + " " + why);
        body = std::move(*bytes);
      } else {
        row.Misused();
      }
    }
    r.Host().scriptedWeb()->SetResponse(w[0].text, static_cast<long>(Whole(w[2], "the status", 0, 999)), body);
  }

  static void Start(Runner& r, const CommandRow& row, Words w) {
    if (w.size() > 1) row.Misused();
    // Start is in the table as Anytime, so Exec does not object to a second one; this test does. A
    // host made by setup commands is fine as long as it has not started.
    if (r.host_ && r.host_->started()) Bad("the app is already started");
    std::optional<std::string> scene;
    if (!w.empty()) scene = w[0].text;
    if (!r.Host().Start(scene)) Bad("cannot start at scene " + (scene ? *scene : std::string("(first)")));
    // Called only after a successful start, since the window attaches itself to the running
    // engine.
    if (r.window_.onStart) r.window_.onStart(*r.host_);
  }

  static void Expect(Runner& r, const CommandRow&, Words w) {
    Held h = r.Check(w);
    // Counted before the result is looked at, which does no harm: the total is printed only when
    // no check has failed.
    ++r.checks_;
    if (!h.ok) throw CheckFailed{h.expected, h.got};
  }

  static void Dump(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    if (w[0].text == "prefs") {
      // The host is used directly here, as the row demands a started app.
      for (auto& [k, v] : r.host_->prefs().Entries()) {
        std::printf("%s %s\n", k.c_str(), engine::FormatPrefValue(v).c_str());
      }
    } else if (w[0].text == "log") {
      for (auto& l : r.host_->AllLogLines()) std::printf("%s\n", l.text.c_str());
    } else if (w[0].text == "tree") {
      DumpTree(r.E());
    } else if (w[0].text == "toasts") {
      for (auto& t : r.host_->AllToasts()) std::printf("%s\n", t.c_str());
    } else {
      row.Misused();
    }
  }

  static void Frames(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    r.Frames(static_cast<int>(Whole(w[0], "N", 0, std::numeric_limits<int>::max())));
  }

  static void Wait(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    // Waiting is counted in frames, not measured on a clock: 2 seconds at 60 fps are 120 frames
    // however fast they run.
    r.Frames(FramesFor(w[0], "SECONDS", r.options_.fps));
  }

  static void Until(Runner& r, const CommandRow& row, Words w) {
    double timeout = 60;
    Words check = w;
    // The timeout is recognized only as the last two words with a check before them. For "until A
    // B timeout 5" the check is "A B"; without the pair the whole line is the check and 60 seconds
    // apply.
    if (w.size() >= 3 && w[w.size() - 2].text == "timeout") {
      // Called for its range test alone, the frame count is dropped: a negative or far too large
      // timeout ends the run here.
      FramesFor(w[w.size() - 1], "the timeout", r.options_.fps);
      timeout = Number(w[w.size() - 1], "the timeout");
      check = w.first(w.size() - 2);
    }
    if (check.empty()) row.Misused();
    double startReal = r.E().time().realtimeSinceStartup();
    // Checked once before any frame, so a condition that already holds passes without advancing
    // the app, even with a timeout of 0.
    Held h = r.Check(check);
    while (!h.ok) {
      // The elapsed time is tested before stepping, with a small tolerance so that rounding in the
      // time difference does not cost an extra frame. A quit app ends the wait as well, because
      // Frames would no longer advance it and the loop would not finish.
      if (r.host_->hasQuit() || r.E().time().realtimeSinceStartup() - startReal >= timeout - 1e-9) {
        throw CheckFailed{h.expected + " within " + Fmt(timeout) + " s", h.got};
      }
      r.Frames(1);
      h = r.Check(check);
    }
    // One until counts as one check, however many times it was evaluated.
    ++r.checks_;
  }

  static void Autoplay(Runner& r, const CommandRow& row, Words w) {
    double timeout = 600;
    // Pictures taken while the bot plays: "capture PHASE SECONDS PATH", each once, SECONDS
    // after the bot began PHASE (a name as the bot's trace says it, e.g. "crane").
    struct Shot {
      std::string phase;
      double after = 0;
      std::string path;
      bool taken = false;
    };
    std::vector<Shot> shots;
    // Options may come in any order and number. Each branch makes sure its values are present
    // before reading them, so a trailing "capture crane 2" is a usage error and not a read past
    // the end.
    for (std::size_t i = 0; i < w.size();) {
      if (w[i].text == "timeout" && i + 1 < w.size()) {
        FramesFor(w[i + 1], "the timeout", r.options_.fps);
        timeout = Number(w[i + 1], "the timeout");
        i += 2;
      } else if (w[i].text == "capture" && i + 3 < w.size()) {
        shots.push_back({w[i + 1].text, Number(w[i + 2], "the seconds"), w[i + 3].text});
        i += 4;
      } else {
        row.Misused();
      }
    }
    // Refused before the bot starts, so a headless run does not play a whole mission first.
    if (!shots.empty() && !r.window_.capture) Unsupported("capture needs the window build (run without --headless)");
    engine::Scene* scene = r.E().scenes().activeScene();
    if (!scene || scene->name != "GamePlay") {
      throw CheckFailed{"the mission scene for autoplay", scene ? scene->name : std::string("no scene")};
    }
    auto say = [&r](const std::string& what) {
      if (r.options_.trace) std::printf("autoplay:%s\n", what.c_str());
    };
    std::string failedShot;
    auto watch = [&](const std::string& phase, double inPhase) {
      for (Shot& s : shots) {
        // Takes a picture at the first report at or after the wanted moment. With "capture crane
        // 2", reports at 1.9 s and 2.1 s into "crane" give one picture, at 2.1 s.
        if (s.taken || s.phase != phase || inPhase < s.after) continue;
        // Marked before the attempt, so a capture that fails is not tried again on each later
        // report.
        s.taken = true;
        if (!r.window_.capture(*r.host_, s.path) && failedShot.empty()) failedShot = s.path;
      }
    };
    // The bot drives the frames itself instead of using Runner::Frames, so the window's per-frame
    // hook is passed along. The picture callback stays empty when no pictures were asked for.
    auto result = bot::Autoplay(
        *r.host_, timeout, say,
        [&r] {
          if (r.window_.afterFrame) r.window_.afterFrame(*r.host_);
        },
        shots.empty() ? std::function<void(const std::string&, double)>{} : watch);
    // Failures are reported in a fixed order: a picture that could not be made, then one whose
    // moment never came, then a mission not left in time. Only the first is shown.
    if (!failedShot.empty()) throw CheckFailed{"a screenshot at " + failedShot, "no picture"};
    for (const Shot& s : shots) {
      if (!s.taken) throw CheckFailed{"a screenshot " + Fmt(s.after) + " s into \"" + s.phase + "\"", "the bot never got there"};
    }
    if (!result.left) {
      throw CheckFailed{"the mission scene left within " + Fmt(timeout) + " s", "the bot still at " + result.phase};
    }
  }

  static void Call(Runner& r, const CommandRow& row, Words w) {
    if (w.empty()) row.Misused();
    // Here the operation runs for its effect and its result is dropped.
    r.CallOp(w[0].text, w.subspan(1));
  }

  static void Click(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    engine::GameObject& o = r.Object(w[0]);
    // Each way a tap can miss becomes its own failed check, so the message says whether the object
    // was hidden, had no button or took no input.
    switch (app::Click(r.E(), o)) {
      case Tap::Landed: break;
      case Tap::Inactive: throw CheckFailed{w[0].text + " active in the hierarchy", "inactive"};
      case Tap::NoButton: throw CheckFailed{w[0].text + " to be a button", "no button on " + o.name};
      case Tap::NotInteractable: throw CheckFailed{w[0].text + " interactable", "not interactable"};
    }
  }

  static void Press(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    app::Press(r.E(), r.Object(w[0]));
  }

  static void Release(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    app::Lift(r.E(), r.Object(w[0]));
  }

  static void Slider(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 2);
    // The object, its slider component, visibility and interactability are tested in this order,
    // so the message names the first obstacle. The value is parsed last, so a malformed VALUE
    // shows up only when the slider is usable.
    engine::GameObject& o = r.Object(w[0]);
    auto* s = o.GetComponent<engine::Slider>();
    if (!s) throw CheckFailed{w[0].text + " to be a slider", "no slider on " + o.name};
    // A player can only move a lever that is shown and that takes input, as with click.
    if (!o.activeInHierarchy()) throw CheckFailed{w[0].text + " active in the hierarchy", "inactive"};
    if (!s->interactable) throw CheckFailed{w[0].text + " interactable", "not interactable"};
    s->set_value(Float(w[1], "VALUE"));
  }

  static void Key(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 2);
    auto k = engine::KeyFromName(w[1].text);
    if (!k) Bad("unknown key " + w[1].text);
    if (w[0].text != "down" && w[0].text != "up") row.Misused();
    // The key is queued in the engine's input, not handled on the spot, so a scenario follows it
    // with frames or wait to let the app react.
    engine::Input::Of(r.E()).QueueKey(*k, w[0].text == "down");
  }

  static void Touch(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 3);
    // Left unset on purpose: every branch either assigns it or ends in Misused, which does not
    // return.
    engine::TouchPhase phase;
    if (w[0].text == "begin") phase = engine::TouchPhase::Began;
    else if (w[0].text == "move") phase = engine::TouchPhase::Moved;
    else if (w[0].text == "end") phase = engine::TouchPhase::Ended;
    else row.Misused();
    engine::Input::Of(r.E()).QueueTouch(phase, {Float(w[1], "X"), Float(w[2], "Y")});
  }

  static void Contact(Runner& r, const CommandRow& row, Words w) {
    if (w.size() != 4 || (w[2].text != "tag" && w[2].text != "with")) row.Misused();
    const std::string& kind = w[0].text;
    if (kind != "trigger-enter" && kind != "trigger-exit" && kind != "collision") Bad("unknown contact " + kind);
    engine::GameObject& target = r.Object(w[1]);
    engine::Collider* other = nullptr;
    if (w[2].text == "with") {
      engine::GameObject& o2 = r.Object(w[3]);
      // An object without a collider is given one, and it stays on the object after this command.
      other = o2.GetComponent<engine::Collider>();
      if (!other) other = &o2.AddComponent<engine::Collider>();
    } else {
      // A probe collider carrying the tag, kept in the persistent scene.
      std::string probeName = "ContactProbe:" + w[3].text;
      engine::GameObject* probe = nullptr;
      for (engine::Transform* root : r.E().scenes().persistentScene().roots()) {
        if (root->gameObject().name == probeName) probe = &root->gameObject();
      }
      if (!probe) {
        probe = &r.E().scenes().persistentScene().CreateObject(probeName);
        probe->tag = w[3].text;
        probe->SetActive(false);
      }
      other = probe->GetComponent<engine::Collider>();
      if (!other) other = &probe->AddComponent<engine::Collider>();
    }
    engine::Collision collision{other, &other->gameObject(), glm::vec3(0.0f), other->transform().position()};
    // The behaviours are gathered before any callback runs, because a callback may add components
    // to the target and would disturb a loop over the live list.
    std::vector<engine::Behaviour*> receivers;
    for (auto& c : target.components()) {
      if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) receivers.push_back(b);
    }
    for (engine::Behaviour* b : receivers) {
      // Callbacks are called directly, without the physics step, and go through the engine's Guard
      // under the callback's name.
      if (kind == "trigger-enter") r.E().Guard(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*other); });
      else if (kind == "trigger-exit") r.E().Guard(*b, "OnTriggerExit", [&] { b->OnTriggerExit(*other); });
      else r.E().Guard(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
    }
  }

  static void Activate(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 2);
    r.Object(w[0]).SetActive(Bool(w[1]));
  }

  static void Capture(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 1);
    // A missing hook means this kind of run cannot take pictures (exit 2); a hook that returns
    // false is a failed check (exit 1).
    if (!r.window_.capture) Unsupported("capture needs the window build (run without --headless)");
    if (!r.window_.capture(*r.host_, w[0].text)) throw CheckFailed{"a screenshot at " + w[0].text, "no picture"};
  }

  // These two are allowed before start and so go through Host(), which creates the host if need
  // be. adevent requires a started app and can use host_ directly.
  static void Remote(Runner& r, const CommandRow& row, Words w) { RemoteCommand(r.Host(), w); }
  static void AdFill(Runner& r, const CommandRow& row, Words w) { AdFillCommand(r.Host(), w); }
  static void AdEvent(Runner& r, const CommandRow& row, Words w) { AdEventCommand(*r.host_, w); }

  static void Quit(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 0);
    // The scenario goes on after this line, so expect can still examine the host, while Frames
    // does nothing more.
    r.host_->Quit();
  }

  static void Restart(Runner& r, const CommandRow& row, Words w) {
    row.Need(w, 0);
    if (!r.host_->Restart()) Bad("the app could not start again");
    // The window has to attach again, as after start.
    if (r.window_.onStart) r.window_.onStart(*r.host_);
  }

  static std::span<const CommandRow> Table();
};

// Every command of the file format. A new command is one row here and its handler above; a
// row without a handler belongs to a feature not built and answers "not supported".
std::span<const Runner::CommandRow> Runner::CommandHandlers::Table() {
  using H = CommandHandlers;
  // Static, so the returned span and the views that Commands hands out stay valid for the whole
  // program.
  static const CommandRow rows[] = {
    {"platform", "platform android|ios|desktop", When::BeforeStart, &H::Platform},
    {"setting", "setting KEY VALUE", When::BeforeStart, &H::Setting},
    {"network", "network on|off", When::Anytime, &H::Network},
    {"pref", "pref int|float|string KEY VALUE", When::Anytime, &H::Pref},
    {"remote", "remote int|float|string KEY VALUE", When::Anytime, &H::Remote},
    {"file", "file PATH \"CONTENT\"", When::Anytime, &H::File},
    {"http", "http URL status CODE [body \"TEXT\" | bodyfile PATH]", When::Anytime, &H::Http},
    {"ad", "ad NETWORK interstitial|rewarded ready|none", When::Anytime, &H::AdFill},
    {"clock", "clock \"YYYY-MM-DDTHH:MM:SS\" | clock unavailable", When::Anytime, &H::Clock},
    {"signin", "signin ok|fail", When::Anytime, &H::SignIn},
    {"start", "start [SCENE]", When::Anytime, &H::Start},
    {"frames", "frames N", When::Started, &H::Frames},
    {"wait", "wait SECONDS", When::Started, &H::Wait},
    {"until", "until CHECK [timeout SECONDS]", When::Started, &H::Until},
    {"call", "call CLASS.OP [ARG...]", When::Started, &H::Call},
    {"click", "click REF", When::Started, &H::Click},
    {"press", "press REF", When::Started, &H::Press},
    {"release", "release REF", When::Started, &H::Release},
    {"slider", "slider REF VALUE", When::Started, &H::Slider},
    {"key", "key down|up KEY", When::Started, &H::Key},
    {"touch", "touch begin|move|end X Y", When::Started, &H::Touch},
    {"contact", "contact trigger-enter|trigger-exit|collision REF tag TAG|with REF2", When::Started, &H::Contact},
    {"activate", "activate REF true|false", When::Started, &H::Activate},
    {"adevent", "adevent NETWORK EVENT [ARG...]", When::Started, &H::AdEvent},
    {"autoplay", "autoplay [timeout SECONDS] [capture PHASE SECONDS PATH]...", When::Started, &H::Autoplay},
    {"capture", "capture PATH", When::Started, &H::Capture},
    {"quit", "quit", When::Started, &H::Quit},
    {"restart", "restart", When::Started, &H::Restart},
    {"expect", "expect CHECK", When::Started, &H::Expect},
    {"dump", "dump prefs|log|tree|toasts", When::Started, &H::Dump},
  };
  return rows;
}

void Runner::Exec(const Line& line) {
  // There is at least one word, because Tokenize drops empty lines.
  const std::string& cmd = line.words[0].text;
  Words w(line.words.data() + 1, line.words.size() - 1);
  const CommandRow* row = nullptr;
  for (const CommandRow& r : CommandHandlers::Table()) {
    if (r.name == cmd) row = &r;
  }
  if (!row) Bad("unknown command " + cmd);
  if (!row->run) Unsupported(cmd);
  // Asks whether the app has started and not whether the host exists: "pref" followed by "setting"
  // is a valid order although pref has already made the host.
  if (row->when == When::BeforeStart && host_ && host_->started()) Bad(cmd + " belongs before start");
  if (row->when == When::Started) RequireStarted(cmd);
  row->run(*this, *row, w);
}

// Built from the same table that Exec searches, so the listing matches what is accepted. A row
// with a null handler is listed as unsupported.
std::vector<Usage> Runner::Commands() {
  std::vector<Usage> out;
  for (const CommandRow& r : CommandHandlers::Table()) out.push_back({r.name, r.usage, r.run != nullptr});
  return out;
}

std::string Runner::HelpText() {
  std::string out = "Scenario commands, one a line (towtruck --headless --scenario FILE):\n";
  auto list = [&out](const std::vector<Usage>& rows, const char* prefix) {
    for (const Usage& u : rows) {
      out += "  " + std::string(prefix) + std::string(u.usage);
      if (!u.supported) out += "    (not supported yet)";
      out += "\n";
    }
  };
  list(Commands(), "");
  out += "\nChecks, after expect (also after until, and after expect not):\n";
  list(Checks(), "expect ");
  return out;
}

// Resolves CLASS.OP to an operation, converts the words and invokes it. Everything that is wrong
// with the line itself is tested before an instance is sought, so a misspelled operation or a
// wrong argument count gives exit 2 even when no instance exists.
engine::Value Runner::CallOp(const std::string& target, Words args) {
  auto ref = ParseClassRef(target);
  if (!ref || ref->member.empty()) Bad("expected CLASS.OP, got " + target);
  const engine::OpInfo* op = ref->type->FindOp(ref->member);
  if (!op) Bad(ref->type->name + " has no operation " + ref->member);
  std::vector<engine::Value> values;
  for (auto& a : args) values.push_back(ArgValue(a));
  if (static_cast<int>(values.size()) != op->arity) {
    Bad(ref->type->name + "." + op->name + " takes " + std::to_string(op->arity) + " argument(s), got " +
        std::to_string(values.size()));
  }
  void* self = nullptr;
  if (!op->isStatic) {
    engine::Component* c = PickInstance(E(), *ref);
    if (!c) throw CheckFailed{"an instance of " + ref->type->name, "no such object (no instance)"};
    // The call takes a void*, which carries no type, so the pointer is converted by the type that
    // owns the operation, which need not be the class named in the file.
    self = op->owner->cast(c);
  }
  return op->call(self, values);
}

}  // namespace app::scenario
