/*
 * Swings its object around a rest angle with a sine of the accumulated game time.
 */
#include "game/mission/ArmWave.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace game {

TT_REGISTER(ArmWave, engine::Behaviour, t) {
  t.field("restAngle", &ArmWave::restAngle).field("amplitude", &ArmWave::amplitude).field("phase", &ArmWave::phase);
}

void ArmWave::Update() {
  phase += engine::Engine::current().time().deltaTime();
  // At 1.6 waves per second, phase 0.15625 is a quarter wave: sine 1, swing +25, angle 175.
  const float swing = std::sin(2.0f * std::numbers::pi_v<float> * wavesPerSecond * phase) * amplitude;
  transform().set_localRotation(engine::Transform::Euler({0, 0, restAngle + swing}));
}

}  // namespace game
