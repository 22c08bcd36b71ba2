/*
 * Tests derive from this fixture, create targets in the persistent scene and step time by whole
 * frames, so expected values follow from frame counts.
 */
#pragma once
// A headless engine with the tween update installed, on a fixed 1/60 s clock.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/RectTransform.h"
#include "packages/tween/Tween.h"

namespace tween {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr float kTol = 1e-4f;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  engine::GameObject& Object(std::string name = "object") { return engine.scenes().persistentScene().CreateObject(name); }
  engine::GameObject& UiObject(std::string name = "element") {
    return engine.scenes().persistentScene().CreateUIObject(name);
  }
  // The cast is unchecked, so pass an object from UiObject, whose transform is a RectTransform.
  static engine::RectTransform& Rect(engine::GameObject& o) { return static_cast<engine::RectTransform&>(o.transform()); }

  engine::Engine engine;
  // Must stay below engine: members initialise in declaration order, and Install needs a
  // constructed engine.
  Tweener& tweener = Install(engine);
};

}  // namespace tween
