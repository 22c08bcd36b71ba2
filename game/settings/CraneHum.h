#pragma once
// CraneHum: the crane's motor, heard while a crane lever moves the crane. It reads the two
// levers' values each frame: a lever held outside the dead zone about its rest value (where the
// crane moves) runs the motor, whose hum rises as the lever goes further and with two levers at
// once; back in the dead zone the hum fades out and its loop stops. A lever that is hidden or
// not interactable, and a clock that stands still, keep the motor quiet.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace game {

class CraneHum : public engine::Behaviour {
  TT_TYPE(CraneHum)
 public:
  // Set in the scene.
  engine::Ref<engine::Slider> RotateSlider;
  engine::Ref<engine::Slider> MoveSlider;
  engine::Ref<engine::AudioSource> source;

  /// How far `lever` is pushed past the dead zone, 0 (inside it, hidden, or none) .. 1 (at
  /// either end).
  static float Drive(const engine::Slider* lever);
  bool humming() const { return humming_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool humming_ = false;
  float level_ = 0.0f;
  float push_ = 0.0f;
};

}  // namespace game
