// Press feedback: pointer events delivered by the UI event system shrink and restore the
// element, with the z scale set to 0, and two fingers leave it smaller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "tests/ui/effects/EffectsFixture.h"
#include "ui/effects/ButtonAnimScript.h"

namespace game::effects_test {
namespace {

TEST_F(EffectsTest, ButtonAnimScriptFollowsThePointer) {
  struct Case {
    std::string name;
    float startScale;
    std::string events;  // 'd' pointer down, 'u' pointer up, in order
    glm::vec3 expected;
    float orignalScale;
  };
  const float s = 1.0f / 1.2f;
  const std::vector<Case> cases = {
      {"pressed", 1.0f, "d", {s, s, 0}, 1.0f},
      {"released", 1.0f, "du", {1, 1, 0}, 1.0f},
      {"relative to its scale", 0.6f, "d", {0.5f, 0.5f, 0}, 0.6f},
      {"pressed again", 1.0f, "dudu", {1, 1, 0}, 1.0f},
      // A second finger stores the shrunk scale: the element stays smaller after both lift.
      {"two fingers", 1.0f, "dduu", {s, s, 0}, s},
      {"two fingers, still down", 1.0f, "dd", {s * s, s * s, 0}, s},
  };
  for (const Case& c : cases) {
    engine::GameObject& o = Element(c.name);
    o.AddComponent<engine::Image>();
    auto& press = o.AddComponent<ButtonAnimScript>();
    o.SetActive(true);
    o.transform().set_localScale(glm::vec3(c.startScale));
    int finger = 0;
    for (char e : c.events) {
      if (e == 'd') engine::UiSystem::Of(engine).PointerDown(o, {640, 360}, finger++);
      if (e == 'u') engine::UiSystem::Of(engine).PointerUp(o, {640, 360}, --finger);
    }
    ExpectVec3Near(Scale(o), c.expected, 1e-6f, c.name);
    EXPECT_FLOAT_EQ(press.orignalScale, c.orignalScale) << c.name;
  }
}

}  // namespace
}  // namespace game::effects_test
