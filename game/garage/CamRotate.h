#pragma once
// CamRotate: a showroom camera that slowly orbits `vehicleRoot` about the world up axis. A
// one-finger horizontal drag steers the orbit (and narrows the main camera's view to 50
// degrees); with no finger, or two or more, it drifts back to the idle orbit and a 60-degree
// view. The orbit step is in degrees per frame; its smoothing runs in game time.

#include "engine/core/Behaviour.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"

namespace game {

class CamRotate : public engine::Behaviour {
  TT_TYPE(CamRotate)
 public:
  static constexpr float kDragClamp = 2.0f;       // pixels of finger movement per frame
  static constexpr float kIdleFactor = 0.02f;     // idle step = speed x this
  static constexpr float kDragFov = 50.0f, kIdleFov = 60.0f;

  /// Scales both the drag and the idle orbit.
  float cameraRotateSpeed = 5.0f;
  /// Set in the scene: the point the camera orbits.
  engine::Ref<engine::Transform> vehicleRoot;
  /// The current orbit step in degrees per frame, smoothed.
  float x = 0.0f;

  void Update() override;

 private:
  engine::Camera* MainCamera();
  engine::Ref<engine::Camera> main_;
};

}  // namespace game
