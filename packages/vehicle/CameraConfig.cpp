/*
 * Pushes this component's distance and height into the first enabled chase camera found. Those are
 * goals there, so the view eases to them unless that camera is set to snap.
 */
#include "packages/vehicle/CameraConfig.h"

#include "engine/core/Engine.h"
#include "packages/vehicle/ChaseCamera.h"

namespace vehicle {

TT_REGISTER(CameraConfig, engine::Behaviour, t) {
  t.field("distance", &CameraConfig::distance)
      .field("height", &CameraConfig::height)
      .op("SetCameraSettings", &CameraConfig::SetCameraSettings);
}

ChaseCamera* CameraConfig::ActiveChaseCamera() {
  for (ChaseCamera* c : engine::Engine::current().scenes().FindObjectsOfType<ChaseCamera>()) {
    if (c->enabled()) return c;
  }
  return nullptr;
}

void CameraConfig::SetCameraSettings() {
  ChaseCamera* cam = ActiveChaseCamera();
  // Nothing is remembered for later: a camera that is enabled afterwards needs another call.
  if (!cam) return;
  cam->distance = distance;
  cam->height = height;
}

}  // namespace vehicle
