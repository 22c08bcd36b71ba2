#pragma once
// ArmWave: a raised arm that waves: swings its object about local Z between -amplitude and
// +amplitude degrees around the rest angle, `wavesPerSecond` times a second, on the game clock.

#include "engine/core/Behaviour.h"

namespace game {

class ArmWave : public engine::Behaviour {
  TT_TYPE(ArmWave)
 public:
  float restAngle = 150.0f;  // degrees about local Z: the arm raised over the shoulder
  float amplitude = 25.0f;
  float wavesPerSecond = 1.6f;
  float phase = 0.0f;  // seconds waved so far

  void Update() override;
};

}  // namespace game
