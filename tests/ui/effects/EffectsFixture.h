#pragma once
// A headless engine with the tween update installed, a live empty scene with a canvas, and a
// fixed clock of 1/60 s per frame. Elements are made inactive so that a test can set a
// behaviour's fields before its first activation.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/core/RectTransform.h"
#include "packages/tween/Tween.h"
#include "tests/support/canvas_scene.h"

namespace game::effects_test {

class EffectsTest : public testsupport::CanvasScene {
 protected:
  static constexpr float kTol = 1e-4f;

  /// An inactive UI element under the canvas.
  engine::GameObject& Element(std::string name = "element") {
    engine::GameObject& o = scene().CreateUIObject(std::move(name), &canvas->transform());
    o.SetActive(false);
    return o;
  }
  static engine::RectTransform& Rect(engine::GameObject& o) {
    return static_cast<engine::RectTransform&>(o.transform());
  }
  static glm::vec3 Scale(const engine::GameObject& o) { return o.transform().localScale(); }

  void Pause() { engine.time().set_timeScale(0.0f); }
  void Resume() { engine.time().set_timeScale(1.0f); }

  tween::Tweener& tweener = tween::Install(engine);
};

/// Expects every component of `actual` within `tol` of `expected`.
inline void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tol, const std::string& what = {}) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tol) << what << " axis " << k;
}

}  // namespace game::effects_test
