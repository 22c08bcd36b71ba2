/*
 * Moves an angle at constant speed towards a goal read from the animator each frame, so a change
 * of "DoorOpen" in mid-swing turns the leaf round from where it is.
 */
#include "game/mission/GateSwing.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace game {

TT_REGISTER(GateSwing, engine::Behaviour, t) {
  t.field("openAngle", &GateSwing::openAngle).field("speed", &GateSwing::speed).field("angle", &GateSwing::angle);
}

void GateSwing::Update() {
  auto* anim = animator_.On(gameObject());
  if (!anim) return;
  const float goal = anim->GetBool("DoorOpen") ? openAngle : 0.0f;
  const float step = speed * engine::Engine::current().time().deltaTime();
  // The goal caps the last step: at 120 degrees per second a 0.02 s frame adds 2.4, so 89 ends at
  // 90, not 91.4.
  angle = angle < goal ? std::min(angle + step, goal) : std::max(angle - step, goal);
  transform().set_localRotation(engine::Transform::Euler({0, angle, 0}));
}

}  // namespace game
