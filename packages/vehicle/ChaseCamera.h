#pragma once
// ChaseCamera: the driving camera. It follows its target from `distance` metres behind and
// `height` metres above, looking at a point just above the target, easing towards that pose.
// `orbitAngle` swings that pose round the target (90: off its right side, 180: ahead of it),
// and `lookAhead` moves the point looked at along the target's heading.
//
// The five view settings (distance, height, look height, orbit, look-ahead) are goals: the
// camera swings its own view towards them at `swingSpeed`, so a change of view (a reverse
// view, the crane view) turns smoothly round the target instead of cutting or passing
// through it. The camera keeps its pose as its own state and writes the full pose every
// LateUpdate; an effect that runs after it (a shake) may add an offset to the transform
// without the camera ever reading that offset back.

#include <glm/vec3.hpp>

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
  /// How fast the view settings swing to new goals, per second (0: they snap).
  float swingSpeed = 2.5f;
  /// The fastest the camera turns round its target, degrees per second (0: no limit).
  float maxSwingRate = 100.0f;

  /// The settings the camera is showing now, on their way to the goals above.
  struct View {
    float distance, height, lookHeight, orbitAngle, lookAhead;
  };
  const View& view() const { return view_; }
  /// The point the camera looked at in its last LateUpdate.
  glm::vec3 lookPoint() const { return look_; }

  /// Follows `vehicle` from now on (nullptr: follows nothing); the camera jumps to its pose
  /// behind it on the next frame. Main thread only.
  void SetTarget(engine::GameObject* vehicle);

  void LateUpdate() override;

 private:
  View Goal() const;

  bool snap_ = true;
  View view_{};
  glm::vec3 position_{0.0f};
  glm::vec3 look_{0.0f};
};

}  // namespace vehicle
