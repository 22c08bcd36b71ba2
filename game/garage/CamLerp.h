#pragma once
// CamLerp: a camera that glides between the stop points held as children 0..4 of `parent`,
// stepped forwards and backwards by buttons. Each frame it moves a fraction `t` of the way from
// where it is towards the target (position by spherical interpolation of the vectors, rotation
// by slerp); `t` grows by dt / time2reach, so the glide speeds up and lands exactly when `t`
// reaches 1, time2reach seconds of game time after a restart.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

class CamLerp : public engine::Behaviour {
  TT_TYPE(CamLerp)
 public:
  /// Set in the scene: holds the stop points as its children (at least five).
  engine::Ref<engine::Transform> parent;
  /// Progress of the current glide; 0 restarts it.
  float t = 0.0f;
  /// Seconds for `t` to grow from 0 to 1 (fixed).
  float time2reach = 5.0f;
  /// Index of the target stop point.
  int num = 0;

  void Update() override;
  /// Next stop point: 0, 1, 2, 3, 4, 0 ... (with fewer points it stays on the last).
  void OnNext();
  /// Previous stop point: from 0 it goes to 4.
  void OnPrevious();
  /// The stop point to glide to (num, or 0 once num is on the last point); restarts the glide.
  engine::Transform* GetNextPosition();

 private:
  bool warned_ = false;
};

/// Interpolates from `a` to `b` as directions turned by the fraction `t` (0..1) of the angle
/// between them, with the length changing linearly.
glm::vec3 SlerpVectors(const glm::vec3& a, const glm::vec3& b, float t);

}  // namespace game
