// Every slider and lever answers a finger. The walks under screens/ reach each screen; at each
// of their captures the sliders a finger can reach are found in the scene, and a scenario is
// written that walks there again and then drives each of them with `touch begin`, `touch
// move` and `touch end` at its screen position: the press puts the value under the finger, the
// drag takes it along, and after the release the finger no longer moves it. A slider that is
// not interactable does not move at all. The three window shapes of the layout test are run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario/Refs.h"
#include "app/scenario/Runner.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Statics.h"
#include "engine/platform/DataDirectory.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "tests/layout/layout_check.h"

namespace layouttest {
namespace {

namespace fs = std::filesystem;

constexpr int kWidths[] = {1280, 960, 1680};
// Where along its track the finger presses and then drags a slider to.
constexpr float kPress = 0.25f, kDrag = 0.75f;

// Every slider of the game's screens: each must be reached and driven by some walk.
const std::set<std::string> kEverySlider = {
    "soundSlider",         "musicSlider",           "scalableButtonsSlider",   "camFarSlider",
    "arrowSenstivitySlider", "steeringSenstivitySlider", "tiltSenstivitySlider", "RotateSlider",
    "MoveSlider",
};

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}
bool IsCapture(const std::string& line) {
  const auto p = line.find_first_not_of(" \t");
  return p != std::string::npos && line.compare(p, 8, "capture ") == 0;
}

/// A slider a finger can reach at a capture, and what the finger does to it there.
struct Reachable {
  std::string name;
  std::string ref;  // how the scenario names it
  bool interactable = true;
  glm::vec2 press{0.0f}, drag{0.0f};  // screen pixels
  float atPress = 0, atDrag = 0, before = 0;
};

/// The value the slider takes for a finger at canvas point `p` on its track.
float ValueAt(const engine::Slider& s, glm::vec2 p) {
  const auto& rt = static_cast<const engine::RectTransform&>(s.transform());
  const engine::Rect& r = rt.worldRect();
  const engine::Slider::Geometry g = s.GeometryIn(r, r.height / rt.rect().height, 0.0f);
  const bool across = s.direction == engine::Slider::Direction::LeftToRight;
  const float n = std::clamp(across ? (p.x - g.start.x) / (g.end.x - g.start.x) : (p.y - g.start.y) / (g.end.y - g.start.y),
                             0.0f, 1.0f);
  float v = s.minValue + n * (s.maxValue - s.minValue);
  if (s.wholeNumbers) v = std::round(v);
  return v;
}

std::vector<Reachable> FindSliders(app::AppHost& host) {
  engine::Engine& e = host.engine();
  engine::UiSystem& ui = engine::UiSystem::Of(e);
  ui.Layout();
  std::vector<Reachable> out;
  std::map<std::string, int> names;
  for (engine::Scene* s : e.scenes().loadedScenes()) s->ForEachObject([&](engine::GameObject& o) { ++names[o.name]; });
  for (engine::Scene* s : e.scenes().loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      auto* slider = o.GetComponent<engine::Slider>();
      auto* rt = dynamic_cast<engine::RectTransform*>(&o.transform());
      if (!slider || !slider->enabled() || !rt || !o.activeInHierarchy() || !ui.Hittable(o)) return;
      const engine::Rect& r = rt->worldRect();
      const engine::Slider::Geometry g = slider->GeometryIn(r, r.height / rt->rect().height, 0.0f);
      Reachable h;
      h.name = o.name;
      h.ref = names[o.name] == 1 ? o.name : PathOf(o);
      h.interactable = slider->interactable;
      // Whole pixels of the screen, as a finger gives them.
      auto screenAt = [&](float n) { return glm::round(ui.CanvasToScreen(g.start + (g.end - g.start) * n)); };
      h.press = screenAt(kPress);
      h.drag = screenAt(kDrag);
      // The finger reaches the slider there only when nothing lies over it.
      for (glm::vec2 at : {h.press, h.drag}) {
        engine::GameObject* hit = ui.Raycast(ui.ScreenToCanvas(at));
        while (hit && hit != &o) hit = hit->transform().parent() ? &hit->transform().parent()->gameObject() : nullptr;
        if (!hit) return;
      }
      std::string why;
      EXPECT_EQ(app::scenario::ResolveObject(e, h.ref, why), &o) << h.ref << ": " << why;
      h.atPress = ValueAt(*slider, ui.ScreenToCanvas(h.press));
      h.atDrag = ValueAt(*slider, ui.ScreenToCanvas(h.drag));
      h.before = slider->value();
      out.push_back(h);
    });
  }
  return out;
}

std::string TouchLines(const Reachable& s) {
  auto touch = [](const char* phase, glm::vec2 p) {
    return std::string("touch ") + phase + " " + Number(p.x) + " " + Number(p.y) + "\nframes 1\n";
  };
  std::string out = "# " + s.name + "\n";
  if (!s.interactable) {
    out += touch("begin", s.press) + touch("move", s.drag) + touch("end", s.drag);
    return out + "expect value " + s.ref + " " + Number(s.before) + "\n";
  }
  out += touch("begin", s.press) + "expect value " + s.ref + " " + Number(s.atPress) + "\n";
  out += touch("move", s.drag) + "expect value " + s.ref + " " + Number(s.atDrag) + "\n";
  out += touch("end", s.drag) + touch("move", s.press);
  return out + "expect not value " + s.ref + " " + Number(s.atPress) + "\n";
}

int RunWalk(const fs::path& file, int width, const std::function<void(app::AppHost&)>& atCapture) {
  app::scenario::WindowHooks hooks;
  hooks.onStart = [width](app::AppHost& host) { engine::UiSystem::Of(host.engine()).SetScreenSize(width, 720); };
  hooks.capture = [&](app::AppHost& host, const fs::path&) {
    if (atCapture) atCapture(host);
    return true;
  };
  engine::ResetStatics();
  app::scenario::Runner runner(file, app::scenario::RunnerOptions{}, hooks);
  const int status = runner.Run();
  engine::ResetStatics();
  return status;
}

TEST(SliderTouch, EverySliderFollowsTheFingerAndLetsGoOnRelease) {
  std::set<std::string> driven;
  engine::TemporaryDataDirectory scratch;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(TT_LAYOUT_SCREENS)) {
    if (e.path().extension() == ".scenario") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (int width : kWidths) {
    for (const fs::path& file : files) {
      // Where the walk shows its screens, and the sliders there.
      std::vector<std::vector<Reachable>> atCaptures;
      ASSERT_EQ(RunWalk(file, width, [&](app::AppHost& host) { atCaptures.push_back(FindSliders(host)); }), 0) << file;
      const std::vector<std::string> lines = Lines(file);
      std::size_t capture = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsCapture(lines[i])) continue;
        const std::vector<Reachable>& sliders = atCaptures.at(capture++);
        if (sliders.empty()) continue;
        std::string script;
        for (std::size_t k = 0; k <= i; ++k) script += lines[k] + "\n";
        for (const Reachable& s : sliders) {
          script += TouchLines(s);
          driven.insert(s.name);
        }
        const fs::path generated = scratch.Path() / (file.stem().string() + "_" + std::to_string(capture) + ".scenario");
        std::ofstream(generated) << script;
        EXPECT_EQ(RunWalk(generated, width, nullptr), 0)
            << "at " << width << " x 720, after " << lines[i] << " of " << file.filename() << ":\n"
            << script;
      }
    }
  }
  for (const std::string& name : kEverySlider) EXPECT_TRUE(driven.count(name)) << name << " was never reached";
}

}  // namespace
}  // namespace layouttest
