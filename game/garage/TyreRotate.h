#pragma once
// TyreRotate: spins its object (a wheel) about its own X axis by `speed` degrees every frame;
// the rate is per frame, so it keeps turning while the game is paused. Disabling it stops it.

#include "engine/core/Behaviour.h"

namespace game {

class TyreRotate : public engine::Behaviour {
  TT_TYPE(TyreRotate)
 public:
  /// Set in the scene: degrees per frame.
  int speed = 0;

  void Update() override;
};

}  // namespace game
