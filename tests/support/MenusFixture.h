#pragma once
// Fixtures for the menus: the app host booted headless into one of the menu scenes with
// scripted services and a fixed clock of 1/60 s per frame (with an audio mixer of the game's
// groups and clips), and a bare engine with a live empty scene for single behaviours.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "app/AppHost.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "game/shell/StoreLinks.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/Platform.h"
#include "engine/input/Input.h"
#include "game/settings/GameAudio.h"
#include "tests/support/canvas_scene.h"

namespace game::menus_test {

inline bool HasLine(const std::vector<engine::LogLine>& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const engine::LogLine& l) { return l.text.find(text) != std::string::npos; });
}

/// The app, booted into a scene of the game.
class AppTest : public ::testing::Test {
 protected:
  static constexpr int kFps = 60;

  AppTest() {
    engine::ResetStatics();
    game::audio::SetUpGameAudio(mixer);
    game::store::DefineStoreSettings(host.settings());
  }

  engine::PreferenceStore& prefs() { return host.prefs(); }
  engine::Engine& E() { return host.engine(); }

  /// Boots straight into `scene` with the mixer installed; runs no frame.
  void Boot(std::string_view scene) {
    ASSERT_TRUE(host.Start(std::string(scene)));
    engine::InstallAudio(host.engine(), mixer);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) host.Frame();
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }

  template <class T>
  T& Get() {
    T* t = E().scenes().FindObjectOfType<T>(true);
    if (!t) ADD_FAILURE() << "no " << T::StaticType().name << " in the scene";
    return *t;
  }
  bool Logged(std::string_view text) { return HasLine(host.AllLogLines(), text); }
  std::vector<std::string> Toasts() { return host.AllToasts(); }
  /// The back key pressed for one frame.
  void PressBack() {
    engine::Input::Of(E()).QueueKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::Of(E()).QueueKey(engine::KeyCode::Escape, false);
    Frames(1);
  }

  engine::AudioMixer mixer;  // outlives the engine the host owns
  app::AppHost host{Options()};

 private:
  static app::AppOptions Options() {
    app::AppOptions o;
    o.fps = kFps;
    return o;
  }
};

/// Scripted platform services with a memory preference store; a base class of SceneTest so
/// that they outlive its engine.
struct ScriptedServices {
  engine::MemoryPreferenceStore prefs;
  engine::Settings settings;
  engine::RecordingUrlOpener urls;
  engine::ScriptedReachability reachability;
  engine::Device device{engine::Device::Platform::Desktop, true};
  engine::Platform Services() {
    game::store::DefineStoreSettings(settings);
    settings.Define("identifier", "com.test.towtruck");
    engine::Platform p;
    p.prefs = &prefs;
    p.settings = &settings;
    p.urls = &urls;
    p.reachability = &reachability;
    p.device = &device;
    return p;
  }
};

/// A bare engine with scripted services and a live empty scene with a canvas.
class SceneTest : public ScriptedServices, public testsupport::CanvasScene {
 protected:
  SceneTest() {
    engine::Platform::Install(engine, Services());
    engine::ResetStatics();
  }

  /// An inactive object (UI when `ui`), so that a test can set fields before it wakes.
  engine::GameObject& Make(std::string name, engine::GameObject* parent = nullptr, bool ui = false) {
    engine::Transform* p = parent ? &parent->transform() : nullptr;
    engine::GameObject& o = ui ? scene().CreateUIObject(std::move(name), p) : scene().CreateObject(std::move(name), p);
    o.SetActive(false);
    return o;
  }
  bool Logged(std::string_view text) { return HasLine(engine.logger().Lines(), text); }
};

}  // namespace game::menus_test
