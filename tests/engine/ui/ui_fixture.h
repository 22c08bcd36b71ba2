#pragma once
// An engine on a fixed 1/60 s clock with a 1280 x 720 screen (one canvas unit per pixel), an
// empty live scene, and helpers that build canvases and elements and tap them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/Input.h"

namespace uitest {

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  UiTest() {
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
  }

  engine::Scene& scene() { return *engine.scenes().activeScene(); }
  engine::UiSystem& ui() { return engine::UiSystem::Of(engine); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  /// A root canvas drawn at `order`.
  engine::GameObject& MakeCanvas(std::string name = "Canvas", int order = 0) {
    engine::GameObject& o = scene().CreateUIObject(std::move(name));
    o.AddComponent<engine::Canvas>().sortingOrder = order;
    return o;
  }
  static engine::RectTransform& Rect(engine::GameObject& o) { return static_cast<engine::RectTransform&>(o.transform()); }

  /// An element with an Image, anchored at `anchor` with its centre `pos` from it.
  engine::GameObject& MakeImage(std::string name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                                glm::vec2 size) {
    engine::GameObject& o = scene().CreateUIObject(std::move(name), &parent.transform());
    Rect(o).Place(anchor, pos, size);
    o.AddComponent<engine::Image>();
    return o;
  }

  /// A finger that touches down at `down` and lifts at `up` (screen pixels) within one frame.
  void Tap(glm::vec2 down, glm::vec2 up, int finger = 0) {
    engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, down, finger);
    if (up != down) engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, up, finger);
    engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, up, finger);
    Frames(1);
  }
  void Tap(glm::vec2 at) { Tap(at, at); }

  engine::Engine engine;
};

}  // namespace uitest
