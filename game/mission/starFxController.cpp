/*
 * Reveals a row of stars one at a time, each popping from popScale to its normal size. Update
 * first ages the stars already shown, then counts currentDelay down and shows the next one until
 * ea have been handled. starFontSize and shownFor run parallel to starFX by index, and Reset
 * prepares both, so it runs from Start before the first Update. The down arrow key replays the
 * sequence through the same Reset.
 */
#include "game/mission/starFxController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/settings/SoundManager.h"

namespace game {

engine::Ref<starFxController> starFxController::myStarFxController;
namespace {
[[maybe_unused]] const bool kReset =
    engine::RegisterStaticReset([] { starFxController::myStarFxController = nullptr; });
}

TT_REGISTER(starFxController, engine::Behaviour, t) {
  t.field("myStarFxController", &starFxController::myStarFxController)
      .field("starFX", &starFxController::starFX)
      .field("ea", &starFxController::ea)
      .field("currentEa", &starFxController::currentEa)
      .field("delay", &starFxController::delay)
      .field("currentDelay", &starFxController::currentDelay)
      .field("isEnd", &starFxController::isEnd)
      .field("popScale", &starFxController::popScale)
      .field("popTime", &starFxController::popTime)
      .op("Reset", &starFxController::Reset);
}

void starFxController::Awake() { myStarFxController = this; }

void starFxController::Start() { Reset(); }

void starFxController::Reset() {
  // Base font sizes are captured once per list size. Reading them on every Reset would take a size
  // enlarged in mid-pop as the new base. A 0 marks a star without text.
  if (starFontSize.size() != starFX.size()) {
    starFontSize.assign(starFX.size(), 0);
    for (std::size_t i = 0; i < starFX.size(); ++i) {
      const auto* text = starFX[i] ? starFX[i]->GetComponent<engine::Text>() : nullptr;
      if (text) starFontSize[i] = text->fontSize;
    }
  }
  for (std::size_t i = 0; i < starFX.size(); ++i) {
    if (!starFX[i]) continue;
    starFX[i]->SetActive(false);
    SizeStar(i, 1.0f);
  }
  // -1 means not shown yet, which Settle skips.
  shownFor.assign(starFX.size(), -1.0f);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

// With popScale 2 and popTime 0.4, t = 0.2 gives x = 0.5, an eased share of 0.75 and a factor of
// 1.25. From popTime on, or with no pop time, the factor is exactly 1.
float starFxController::PopScaleAt(float t) const {
  if (popTime <= 0 || t >= popTime) return 1.0f;
  const float x = t < 0 ? 0.0f : t / popTime;
  return popScale + (1.0f - popScale) * (1.0f - (1.0f - x) * (1.0f - x));  // ease-out to 1
}

void starFxController::ShowStar(int i) {
  if (i < 0 || i >= static_cast<int>(starFX.size()) || !starFX[static_cast<std::size_t>(i)]) return;
  engine::GameObject& star = *starFX[static_cast<std::size_t>(i)];
  star.SetActive(true);
  if (shownFor.size() != starFX.size()) shownFor.assign(starFX.size(), -1.0f);
  shownFor[static_cast<std::size_t>(i)] = 0;
  SizeStar(static_cast<std::size_t>(i), PopScaleAt(0));
  if (SoundManager::instance) SoundManager::instance->PlayLevelSelectionSound();  // a bell per star
}

// The step that crosses popTime is still applied, so a star ends at factor 1 before it is skipped
// from then on.
void starFxController::Settle(float dt) {
  for (std::size_t i = 0; i < shownFor.size() && i < starFX.size(); ++i) {
    if (shownFor[i] < 0 || shownFor[i] >= popTime || !starFX[i]) continue;
    shownFor[i] += dt;
    SizeStar(i, PopScaleAt(shownFor[i]));
  }
}

// Text is resized by its font, always from the stored base so rounding does not build up: 40 at
// 1.25 becomes 50. Other objects have their local scale set instead.
void starFxController::SizeStar(std::size_t i, float factor) {
  if (i >= starFX.size() || !starFX[i]) return;
  auto* text = starFX[i]->GetComponent<engine::Text>();
  if (text && i < starFontSize.size() && starFontSize[i] > 0) {
    text->fontSize = static_cast<int>(std::lround(static_cast<float>(starFontSize[i]) * factor));
  } else {
    starFX[i]->transform().set_localScale(glm::vec3(factor));
  }
}

void starFxController::Update() {
  const float dt = engine::Engine::current().time().deltaTime();
  // Ageing comes before the reveal, so a new star keeps its full starting size for its first
  // frame.
  Settle(dt);
  if (!isEnd) {
    currentDelay -= dt;
    if (currentDelay <= 0) {
      if (currentEa >= ea) {
        isEnd = true;
        currentEa = 0;
        currentDelay = delay;
      } else {
        // The delay restarts in full instead of carrying the overshoot, so a long frame shows at
        // most one star. With ea 3 and delay 0.5, stars come at about 0.5, 1.0 and 1.5 s, and
        // isEnd is set near 2.0 s.
        currentDelay = delay;
        ShowStar(currentEa);
        ++currentEa;
      }
    }
  }
  if (engine::Input::Of(engine::Engine::current()).GetKeyDown(engine::KeyCode::DownArrow)) Reset();
}

}  // namespace game
