#pragma once
// The "GamePlay" scene booted headless through the app host, with scripted services and a
// fixed clock of 1/60 s per frame, and helpers that drive a mission the way a player does.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/platform/PreferenceStore.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/vehicleManagerScript.h"
#include "game/shell/PrefKeys.h"

namespace game::mission_test {

class MissionTest : public ::testing::Test {
 protected:
  static constexpr int kFps = 60;

  MissionTest() { engine::ResetStatics(); }

  static app::AppOptions Options() {
    app::AppOptions o;
    o.fps = kFps;
    return o;
  }

  engine::PreferenceStore& prefs() { return host.prefs(); }

  /// Seeds the level, truck and tutorial keys and boots straight into `scene`; runs no frame.
  void Boot(int level, int truck = 0, bool tutorialSeen = true, std::string_view scene = "GamePlay") {
    prefs().SetInt(keys::CurrentLevel, level);
    prefs().SetInt(keys::SelectedCar, truck);
    if (tutorialSeen) prefs().SetInt(keys::tutorial, 1);
    ASSERT_TRUE(host.Start(std::string(scene)));
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) host.Frame();
  }
  /// Runs frames until `seconds` of real time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }

  engine::Engine& E() { return host.engine(); }
  gamePlayScript& g() { return *gamePlayScript::instance; }
  OrderManager& order() { return *E().scenes().FindObjectOfType<OrderManager>(true); }
  engine::GameObject& truck(int i) { return *vehicleManagerScript::instance->playerCars[static_cast<std::size_t>(i)]; }
  engine::GameObject& selected() { return *vehicleManagerScript::selectedCar; }
  template <class T>
  T& On(engine::GameObject& o) {
    T* c = o.GetComponentInChildren<T>(true);
    EXPECT_NE(c, nullptr) << "no component on " << o.name;
    return *c;
  }

  /// Skips the phone call and confirms the objective: the clock runs.
  void StartDriving() {
    Frames(1);
    order().SkipCall();
    Frames(1);
    g().OKObjectiveDialouge();
    Frames(1);
  }

  bool Logged(std::string_view line) const {
    for (const auto& l : host.AllLogLines()) {
      if (l.text == line) return true;
    }
    return false;
  }
  bool LoggedContaining(std::string_view text) const {
    for (const auto& l : host.AllLogLines()) {
      if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string ActiveScene() { return E().scenes().activeScene()->name; }

  app::AppHost host{Options()};
};

}  // namespace game::mission_test
