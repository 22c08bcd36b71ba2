/*
 * Reads two animator parameters late in the frame and turns them into the local pose of the
 * crane's arm and slide.
 */
#include "game/garage/CraneAnimation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"

namespace game {

TT_REGISTER(CraneAnimation, engine::Behaviour, t) {
  t.field("arm", &CraneAnimation::arm)
      .field("slide", &CraneAnimation::slide)
      .field("armEndAngle", &CraneAnimation::armEndAngle)
      .field("slideStart", &CraneAnimation::slideStart)
      .field("slideEnd", &CraneAnimation::slideEnd);
}

void CraneAnimation::LateUpdate() {
  auto* anim = animator_.On(gameObject());
  if (!anim) return;
  const float pivot = std::clamp(anim->GetFloat("crane_pivot"), 0.0f, 1.0f);
  const float in = std::clamp(anim->GetFloat("crane_in"), 0.0f, 1.0f);
  // Both poses are absolute, so nothing accumulates between frames. By default a pivot of 0.5
  // gives -50 degrees, and 0.5 on the slide gives (0, 1, 0).
  if (arm) arm->transform().set_localRotation(engine::Transform::Euler({armEndAngle * pivot, 0, 0}));
  if (slide) slide->transform().set_localPosition(slideStart + (slideEnd - slideStart) * in);
}

}  // namespace game
