#include "app/scenario/Runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "app/bot/Autoplay.h"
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

namespace app::scenario {

namespace {

using ScriptError = ScriptProblem;
/// Stops the run: a check did not hold (exit 1).
struct CheckFailed {
  std::string expected;
  std::string got;
};

[[noreturn]] void Bad(std::string msg) { throw ScriptError{std::move(msg)}; }
[[noreturn]] void Unsupported(const std::string& what) { throw ScriptError{"not supported: " + what}; }

std::string Fmt(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

double Number(const Token& t, const char* what) {
  auto v = ParseNumber(t.text);
  if (!v) Bad(std::string("expected a number for ") + what + ", got '" + t.text + "'");
  return *v;
}

// A whole number from `min` to `max`; anything else is an error of the file.
long long Whole(const Token& t, const char* what, long long min, long long max) {
  const double v = Number(t, what);
  if (v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max)) {
    Bad(std::string("expected a whole number from ") + std::to_string(min) + " to " + std::to_string(max) + " for " +
        what + ", got '" + t.text + "'");
  }
  return static_cast<long long>(v);
}

// A number that a float holds.
float Float(const Token& t, const char* what) {
  const double v = Number(t, what);
  if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    Bad(std::string("the number for ") + what + " is out of range, got '" + t.text + "'");
  }
  return static_cast<float>(v);
}

// Seconds of real time as a number of frames that an int holds.
int FramesFor(const Token& t, const char* what, int fps) {
  const double s = Number(t, what);
  const double frames = std::ceil(s * fps - 1e-6);
  if (s < 0 || frames > std::numeric_limits<int>::max()) {
    Bad(std::string("the number for ") + what + " is out of range, got '" + t.text + "'");
  }
  return static_cast<int>(frames);
}

bool Bool(const Token& t) {
  auto v = ParseBool(t.text);
  if (!v) Bad("expected true or false, got '" + t.text + "'");
  return *v;
}

void Need(std::span<const Token> w, std::size_t n, const char* usage) {
  if (w.size() != n) Bad(std::string("usage: ") + usage);
}

engine::Value ArgValue(const Token& t) {
  if (!t.quoted) {
    if (auto b = ParseBool(t.text)) return *b;
    if (auto n = ParseNumber(t.text)) {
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
    std::function<void(engine::Transform&, int)> walk = [&](engine::Transform& t, int depth) {
      engine::GameObject& o = t.gameObject();
      std::string comps;
      for (auto& c : o.components()) comps += " " + c->Type().name;
      std::printf("%*s%s%s [%s]\n", depth * 2 + 2, "", o.name.c_str(), o.activeSelf() ? "" : " (inactive)",
                  comps.c_str() + 1);
      for (engine::Transform* ch : t.children()) walk(*ch, depth + 1);
    };
    for (engine::Transform* r : s->roots()) walk(*r, 0);
  }
}

}  // namespace

Runner::Runner(std::filesystem::path file, RunnerOptions options, WindowHooks window)
    : file_(std::move(file)), options_(std::move(options)), window_(std::move(window)) {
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

engine::Engine& Runner::E() { return host_->engine(); }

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
  std::optional<ParseError> perr;
  auto lines = Tokenize(*source, perr);
  if (perr) {
    std::fprintf(stderr, "%s:%d: %s\n", file_.string().c_str(), perr->line, perr->message.c_str());
    return 2;
  }
  for (const Line& line : lines) {
    if (options_.trace) {
      std::string text;
      for (auto& w : line.words) text += (text.empty() ? "" : " ") + (w.quoted ? Quote(w.text) : w.text);
      std::printf("%s:%d: %s\n", file_.filename().string().c_str(), line.number, text.c_str());
    }
    try {
      Exec(line);
    } catch (const ScriptError& e) {
      std::fprintf(stderr, "%s:%d: %s\n", file_.string().c_str(), line.number, e.message.c_str());
      return 2;
    } catch (const CheckFailed& f) {
      std::printf("%s:%d: expected %s, got %s\n", file_.string().c_str(), line.number, f.expected.c_str(),
                  f.got.c_str());
      std::printf("%s: 0 passed, 1 failed\n", file_.filename().string().c_str());
      return 1;
    }
  }
  std::printf("%s: %d passed, 0 failed\n", file_.filename().string().c_str(), checks_);
  return 0;
}

void Runner::Frames(int n) {
  for (int i = 0; i < n && !host_->hasQuit(); ++i) {
    host_->Frame();
    if (window_.afterFrame) window_.afterFrame(*host_);
  }
}

engine::GameObject& Runner::Object(const Token& ref) {
  std::string why;
  engine::GameObject* o = ResolveObject(E(), ref.text, why);
  if (!o) throw CheckFailed{"an object for " + ref.text, "no such object (" + why + ")"};
  return *o;
}

void Runner::Setup(const std::string& cmd, Words w) {
  if (cmd == "platform") {
    Need(w, 1, "platform android|ios|desktop");
    auto p = engine::ParsePlatform(w[0].text);
    if (!p) Bad("unknown platform " + w[0].text);
    appOptions_.platform = *p;
    if (host_) host_->device().SetPlatform(*p);
  } else if (cmd == "setting") {
    Need(w, 2, "setting KEY VALUE");
    if (host_) {
      host_->settings().Override(w[0].text, w[1].text);
    } else {
      pendingSettings_.emplace_back(w[0].text, w[1].text);
    }
  }
}

void Runner::Exec(const Line& line) {
  const std::string& cmd = line.words[0].text;
  Words w(line.words.data() + 1, line.words.size() - 1);

  auto host = [&]() -> AppHost& {
    if (!host_) {
      host_ = std::make_unique<AppHost>(appOptions_);
      for (auto& [k, v] : pendingSettings_) host_->settings().Override(k, v);
      pendingSettings_.clear();
    }
    return *host_;
  };

  if (cmd == "platform" || cmd == "setting") {
    if (host_ && host_->started()) Bad(cmd + " belongs before start");
    Setup(cmd, w);
    return;
  }
  if (cmd == "network") {
    Need(w, 1, "network on|off");
    bool on = w[0].text == "on";
    if (!on && w[0].text != "off") Bad("usage: network on|off");
    host().scriptedReachability()->Set(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                          : engine::NetworkReachability::NotReachable);
    if (host().scriptedWeb()) host().scriptedWeb()->SetNetworkAvailable(on);
    return;
  }
  if (cmd == "pref") {
    Need(w, 3, "pref int|float|string KEY VALUE");
    auto& p = host().prefs();
    constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
    if (w[0].text == "int") p.SetInt(w[1].text, static_cast<int>(Whole(w[2], "an int pref", kIntMin, kIntMax)));
    else if (w[0].text == "float") p.SetFloat(w[1].text, Float(w[2], "a float pref"));
    else if (w[0].text == "string") p.SetString(w[1].text, w[2].text);
    else Bad("usage: pref int|float|string KEY VALUE");
    return;
  }
  if (cmd == "file") {
    Need(w, 2, "file PATH \"CONTENT\"");
    auto resolved = engine::ResolveDataFile(host().dataDir(), w[0].text);
    if (!resolved) Bad("file PATH must be a relative path inside the data directory");
    auto full = *resolved;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << w[1].text;
    return;
  }
  if (cmd == "http") {
    // http URL status CODE [body "TEXT" | bodyfile PATH]
    if (w.size() != 3 && w.size() != 5) Bad("usage: http URL status CODE [body \"TEXT\" | bodyfile PATH]");
    if (w[1].text != "status") Bad("usage: http URL status CODE ...");
    if (!host().scriptedWeb()) Bad("http: this run uses the real web client (--live-web)");
    std::string body;
    if (w.size() == 5) {
      if (w[3].text == "body") {
        body = w[4].text;
      } else if (w[3].text == "bodyfile") {
        std::string why;
        auto bytes = engine::ReadFileLimited(file_.parent_path() / w[4].text, why, 16 * engine::kTextFileLimit);
        if (!bytes) Bad("bodyfile " + w[4].text + " " + why);
        body = std::move(*bytes);
      } else {
        Bad("usage: http URL status CODE [body \"TEXT\" | bodyfile PATH]");
      }
    }
    host().scriptedWeb()->SetResponse(w[0].text, static_cast<long>(Whole(w[2], "the status", 0, 999)), body);
    return;
  }
  if (cmd == "remote" || cmd == "ad" || cmd == "clock" || cmd == "signin" || cmd == "adevent") {
    Unsupported(cmd);
  }
  if (cmd == "start") {
    if (w.size() > 1) Bad("usage: start [SCENE]");
    if (host_ && host_->started()) Bad("the app is already started");
    std::optional<std::string> scene;
    if (!w.empty()) scene = w[0].text;
    if (!host().Start(scene)) Bad("cannot start at scene " + (scene ? *scene : std::string("(first)")));
    if (window_.onStart) window_.onStart(*host_);
    return;
  }

  if (cmd == "expect") {
    RequireStarted(cmd);
    Held h = Check(w);
    ++checks_;
    if (!h.ok) throw CheckFailed{h.expected, h.got};
    return;
  }
  if (cmd == "dump") {
    RequireStarted(cmd);
    Need(w, 1, "dump prefs|log|tree|toasts");
    if (w[0].text == "prefs") {
      for (auto& [k, v] : host_->prefs().Entries()) {
        std::printf("%s %s\n", k.c_str(), engine::FormatPrefValue(v).c_str());
      }
    } else if (w[0].text == "log") {
      for (auto& l : host_->AllLogLines()) std::printf("%s\n", l.text.c_str());
    } else if (w[0].text == "tree") {
      DumpTree(E());
    } else if (w[0].text == "toasts") {
      for (auto& t : host_->AllToasts()) std::printf("%s\n", t.c_str());
    } else {
      Bad("usage: dump prefs|log|tree|toasts");
    }
    return;
  }

  RequireStarted(cmd);
  if (cmd == "frames") {
    Need(w, 1, "frames N");
    Frames(static_cast<int>(Whole(w[0], "N", 0, std::numeric_limits<int>::max())));
  } else if (cmd == "wait") {
    Need(w, 1, "wait SECONDS");
    Frames(FramesFor(w[0], "SECONDS", options_.fps));
  } else if (cmd == "until") {
    double timeout = 60;
    Words check = w;
    if (w.size() >= 3 && w[w.size() - 2].text == "timeout") {
      FramesFor(w[w.size() - 1], "the timeout", options_.fps);
      timeout = Number(w[w.size() - 1], "the timeout");
      check = w.first(w.size() - 2);
    }
    if (check.empty()) Bad("usage: until CHECK [timeout SECONDS]");
    double startReal = E().time().realtimeSinceStartup();
    Held h = Check(check);
    while (!h.ok) {
      if (host_->hasQuit() || E().time().realtimeSinceStartup() - startReal >= timeout - 1e-9) {
        throw CheckFailed{h.expected + " within " + Fmt(timeout) + " s", h.got};
      }
      Frames(1);
      h = Check(check);
    }
    ++checks_;
  } else if (cmd == "autoplay") {
    double timeout = 600;
    if (w.size() == 2 && w[0].text == "timeout") {
      FramesFor(w[1], "the timeout", options_.fps);
      timeout = Number(w[1], "the timeout");
    }
    else if (!w.empty()) Bad("usage: autoplay [timeout SECONDS]");
    engine::Scene* scene = E().scenes().activeScene();
    if (!scene || scene->name != "GamePlay") {
      throw CheckFailed{"the mission scene for autoplay", scene ? scene->name : std::string("no scene")};
    }
    auto say = [this](const std::string& what) {
      if (options_.trace) std::printf("autoplay:%s\n", what.c_str());
    };
    auto r = bot::Autoplay(*host_, timeout, say, [this] {
      if (window_.afterFrame) window_.afterFrame(*host_);
    });
    if (!r.left) throw CheckFailed{"the mission scene left within " + Fmt(timeout) + " s", "the bot still at " + r.phase};
  } else if (cmd == "call") {
    if (w.empty()) Bad("usage: call CLASS.OP [ARG...]");
    CallOp(w[0].text, w.subspan(1));
  } else if (cmd == "click" || cmd == "press" || cmd == "release") {
    Need(w, 1, "click|press|release REF");
    engine::GameObject& o = Object(w[0]);
    auto* rt = o.GetComponent<engine::RectTransform>();
    glm::vec2 at = rt ? rt->worldRect().center() : glm::vec2(0.0f);
    auto& ui = engine::UiSystem::Of(E());
    if (cmd == "click") {
      if (!o.activeInHierarchy()) throw CheckFailed{w[0].text + " active in the hierarchy", "inactive"};
      auto* sel = o.GetComponent<engine::Selectable>();
      if (!sel) throw CheckFailed{w[0].text + " to be a button", "no button on " + o.name};
      if (!sel->interactable) throw CheckFailed{w[0].text + " interactable", "not interactable"};
      ui.PointerDown(o, at);
      ui.PointerUp(o, at);
      ui.PointerClick(o, at);
    } else if (cmd == "press") {
      ui.PointerDown(o, at);
    } else {
      ui.PointerUp(o, at);
    }
  } else if (cmd == "slider") {
    Need(w, 2, "slider REF VALUE");
    engine::GameObject& o = Object(w[0]);
    auto* s = o.GetComponent<engine::Slider>();
    if (!s) throw CheckFailed{w[0].text + " to be a slider", "no slider on " + o.name};
    // A player can only move a lever that is shown and that takes input, as with click.
    if (!o.activeInHierarchy()) throw CheckFailed{w[0].text + " active in the hierarchy", "inactive"};
    if (!s->interactable) throw CheckFailed{w[0].text + " interactable", "not interactable"};
    s->set_value(Float(w[1], "VALUE"));
  } else if (cmd == "key") {
    Need(w, 2, "key down|up KEY");
    auto k = engine::KeyFromName(w[1].text);
    if (!k) Bad("unknown key " + w[1].text);
    if (w[0].text != "down" && w[0].text != "up") Bad("usage: key down|up KEY");
    engine::Input::Of(E()).QueueKey(*k, w[0].text == "down");
  } else if (cmd == "touch") {
    Need(w, 3, "touch begin|move|end X Y");
    engine::TouchPhase phase;
    if (w[0].text == "begin") phase = engine::TouchPhase::Began;
    else if (w[0].text == "move") phase = engine::TouchPhase::Moved;
    else if (w[0].text == "end") phase = engine::TouchPhase::Ended;
    else Bad("usage: touch begin|move|end X Y");
    engine::Input::Of(E()).QueueTouch(phase, {Float(w[1], "X"), Float(w[2], "Y")});
  } else if (cmd == "contact") {
    if (w.size() != 4 || (w[2].text != "tag" && w[2].text != "with")) {
      Bad("usage: contact trigger-enter|trigger-exit|collision REF tag TAG|with REF2");
    }
    const std::string& kind = w[0].text;
    if (kind != "trigger-enter" && kind != "trigger-exit" && kind != "collision") Bad("unknown contact " + kind);
    engine::GameObject& target = Object(w[1]);
    engine::Collider* other = nullptr;
    if (w[2].text == "with") {
      engine::GameObject& o2 = Object(w[3]);
      other = o2.GetComponent<engine::Collider>();
      if (!other) other = &o2.AddComponent<engine::Collider>();
    } else {
      // A probe collider carrying the tag, kept in the persistent scene.
      std::string probeName = "ContactProbe:" + w[3].text;
      engine::GameObject* probe = nullptr;
      for (engine::Transform* r : E().scenes().persistentScene().roots()) {
        if (r->gameObject().name == probeName) probe = &r->gameObject();
      }
      if (!probe) {
        probe = &E().scenes().persistentScene().CreateObject(probeName);
        probe->tag = w[3].text;
        probe->SetActive(false);
      }
      other = probe->GetComponent<engine::Collider>();
      if (!other) other = &probe->AddComponent<engine::Collider>();
    }
    engine::Collision collision{other, &other->gameObject(), glm::vec3(0.0f), other->transform().position()};
    std::vector<engine::Behaviour*> receivers;
    for (auto& c : target.components()) {
      if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) receivers.push_back(b);
    }
    for (engine::Behaviour* b : receivers) {
      if (kind == "trigger-enter") E().Guard(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*other); });
      else if (kind == "trigger-exit") E().Guard(*b, "OnTriggerExit", [&] { b->OnTriggerExit(*other); });
      else E().Guard(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
    }
  } else if (cmd == "activate") {
    Need(w, 2, "activate REF true|false");
    Object(w[0]).SetActive(Bool(w[1]));
  } else if (cmd == "capture") {
    Need(w, 1, "capture PATH");
    if (!window_.capture) Unsupported("capture needs the window build (run without --headless)");
    if (!window_.capture(*host_, w[0].text)) throw CheckFailed{"a screenshot at " + w[0].text, "no picture"};
  } else if (cmd == "quit") {
    host_->Quit();
  } else if (cmd == "restart") {
    if (!host_->Restart()) Bad("the app could not start again");
    if (window_.onStart) window_.onStart(*host_);
  } else {
    Bad("unknown command " + cmd);
  }
}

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
    self = op->owner->cast(c);
  }
  return op->call(self, values);
}

}  // namespace app::scenario
