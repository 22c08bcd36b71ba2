#pragma once
// CameraShake: a short, decaying shake of the camera it sits on, for a knock the vehicle takes.
// It only adds an offset to the pose the camera's other behaviours set: each frame it takes its
// last offset away before they run (Update) and adds the new one after them (LateUpdate), so a
// camera that eases towards its goal never eases from a shaken pose. Add it to the camera after
// every behaviour that places the camera, so that its LateUpdate comes last.

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace vehicle {

class CameraShake : public engine::Behaviour {
  TT_TYPE(CameraShake)
 public:
  /// Metres of sway at full strength, at the start of the shake.
  float amplitude = 0.35f;
  /// Seconds of game time the shake lasts; it dies away over them.
  float duration = 0.45f;
  /// Sways per second.
  float frequency = 17.0f;

  /// Starts a shake at `strength` (0..1 of `amplitude`; out-of-range values are clamped). A
  /// stronger kick during a shake restarts it; a weaker one is lost in it.
  void Kick(float strength);
  /// True while a shake runs.
  bool shaking() const { return left_ > 0.0f; }
  /// The offset added to the camera's position this frame (world axes).
  glm::vec3 offset() const { return offset_; }

  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void TakeOffsetAway();
  float strength_ = 0.0f;
  float left_ = 0.0f;     // seconds of shake left
  float elapsed_ = 0.0f;  // seconds since the kick
  glm::vec3 offset_{0.0f};
};

}  // namespace vehicle
