#pragma once
// ChaseCamera: the driving camera. It follows its target from `distance` metres behind and
// `height` metres above, looking at a point just above the target, easing towards that pose.
// `orbitAngle` swings that pose round the target (90: off its right side, 180: ahead of it),
// and `lookAhead` moves the point looked at along the target's heading.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
}

namespace vehicle {

class ChaseCamera : public engine::Behaviour {
  TT_TYPE(ChaseCamera)
 public:
  /// The followed vehicle (set with SetTarget).
  engine::Ref<engine::Transform> target;
  /// Metres behind the target.
  float distance = 8.0f;
  /// Metres above the target.
  float height = 3.2f;
  /// Metres above the target that the camera looks at.
  float lookHeight = 1.2f;
  /// Degrees about the vertical from behind the target towards its right side.
  float orbitAngle = 0.0f;
  /// Metres ahead of the target (negative: behind it) that the camera looks at.
  float lookAhead = 0.0f;
  /// How fast the camera closes on its pose, per second (0: it snaps).
  float followSpeed = 4.0f;

  /// Follows `vehicle` from now on (nullptr: follows nothing); the camera jumps to its pose
  /// behind it on the next frame. Main thread only.
  void SetTarget(engine::GameObject* vehicle);

  void LateUpdate() override;

 private:
  bool snap_ = true;
};

}  // namespace vehicle
