#pragma once
// GateSwing: the animation of a gate leaf: swings it about its local Y axis towards the open
// angle while its animator's "DoorOpen" is true, and back while it is false.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentOf.h"

namespace game {

class GateSwing : public engine::Behaviour {
  TT_TYPE(GateSwing)
 public:
  float openAngle = 90.0f;  // degrees about local Y when open (set in the scene)
  float speed = 120.0f;     // degrees per second
  float angle = 0.0f;       // the current angle

  void Update() override;

 private:
  engine::ComponentOf<engine::Animator> animator_;
};

}  // namespace game
