#pragma once
// CraneAnimation: the animation of the animator-driven crane (NewToeTruckHandler): poses the
// arm and the hook slide from the animator's "crane_pivot" and "crane_in" each frame. Values
// outside 0..1 show the end poses.

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CraneAnimation : public engine::Behaviour {
  TT_TYPE(CraneAnimation)
 public:
  engine::Ref<engine::GameObject> arm;    // turns about local X (set in the scene)
  engine::Ref<engine::GameObject> slide;  // moves along the arm (set in the scene)
  float armEndAngle = -100.0f;            // degrees at "crane_pivot" 1
  glm::vec3 slideStart{0.0f};             // local position at "crane_in" 0
  glm::vec3 slideEnd{0.0f, 2.0f, 0.0f};   // local position at "crane_in" 1

  void LateUpdate() override;

 private:
  engine::ComponentOf<engine::Animator> animator_;
};

}  // namespace game
