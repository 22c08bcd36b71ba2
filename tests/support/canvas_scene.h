#pragma once
// An engine on a fixed clock of 1/60 s per frame with a live empty scene that holds a canvas:
// the fixture for tests of single behaviours and UI elements.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace testsupport {

class CanvasScene : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  CanvasScene() {
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
    canvas = &scene().CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  engine::Scene& scene() { return *engine.scenes().activeScene(); }
  /// Runs `n` frames of 1/60 s of real time.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  engine::Engine engine;
  engine::GameObject* canvas = nullptr;
};

}  // namespace testsupport
