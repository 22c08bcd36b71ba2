#pragma once
// CameraConfig: the camera settings a vehicle asks for. Applying them copies the distance and
// the height into the active chase camera, so that a vehicle can pull the camera back (for
// example to show a towed load).

#include "engine/core/Behaviour.h"

namespace vehicle {

class ChaseCamera;

class CameraConfig : public engine::Behaviour {
  TT_TYPE(CameraConfig)
 public:
  /// Metres behind the vehicle.
  float distance = 8.0f;
  /// Metres above the vehicle.
  float height = 3.2f;

  /// Copies `distance` and `height` into the active chase camera; does nothing when no chase
  /// camera is active and enabled. Main thread only.
  void SetCameraSettings();

  /// The first chase camera that is enabled on an active object, or nullptr.
  static ChaseCamera* ActiveChaseCamera();
};

}  // namespace vehicle
