#include "game/mission/starFxController.h"

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"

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
      .op("Reset", &starFxController::Reset);
}

void starFxController::Awake() { myStarFxController = this; }

void starFxController::Start() { Reset(); }

void starFxController::Reset() {
  for (auto& s : starFX) {
    if (s) s->SetActive(false);
  }
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

void starFxController::Update() {
  if (!isEnd) {
    currentDelay -= engine::Engine::current().time().deltaTime();
    if (currentDelay <= 0) {
      if (currentEa >= ea) {
        isEnd = true;
        currentEa = 0;
        currentDelay = delay;
      } else {
        currentDelay = delay;
        if (currentEa >= 0 && currentEa < static_cast<int>(starFX.size()) &&
            starFX[static_cast<std::size_t>(currentEa)]) {
          starFX[static_cast<std::size_t>(currentEa)]->SetActive(true);
        }
        ++currentEa;
      }
    }
  }
  if (engine::Input::Of(engine::Engine::current()).GetKeyDown(engine::KeyCode::DownArrow)) Reset();
}

}  // namespace game
