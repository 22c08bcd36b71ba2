/*
 * Orbits a camera around a vehicle by a smoothed angle that is applied once per frame. Touch input
 * sets the angle being approached and the field of view of the main camera; the turn then moves
 * and rotates this object together.
 */
#include "game/garage/CamRotate.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace game {

TT_REGISTER(CamRotate, engine::Behaviour, t) {
  t.field("cameraRotateSpeed", &CamRotate::cameraRotateSpeed)
      .field("vehicleRoot", &CamRotate::vehicleRoot)
      .field("x", &CamRotate::x);
}

namespace {
// Clamping k keeps a long frame from carrying the result past b.
float Lerp(float a, float b, float k) { return a + (b - a) * std::clamp(k, 0.0f, 1.0f); }
}  // namespace

engine::Camera* CamRotate::MainCamera() {
  // The camera found is kept, and its tag and enabled state are not checked again. Until one is
  // found, each call repeats the search.
  if (main_) return main_.Get();
  for (engine::Camera* c : engine::Engine::current().scenes().FindObjectsOfType<engine::Camera>()) {
    if (c->enabled() && c->gameObject().CompareTag("MainCamera")) {
      main_ = c;
      break;
    }
  }
  return main_.Get();
}

void CamRotate::Update() {
  auto& e = engine::Engine::current();
  const float dt = e.time().deltaTime();
  const engine::Input& input = engine::Input::Of(e);
  engine::Camera* camera = MainCamera();
  if (input.touchCount() == 1) {
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == engine::TouchPhase::Moved) {
      // At the default speed of 5, the clamp of 2 pixels limits the target to 10 degrees per frame
      // either way.
      const float drag = std::clamp(touch.deltaPosition.x, -kDragClamp, kDragClamp) * cameraRotateSpeed;
      // At 60 frames per second this closes 5% of the gap per frame, so x goes from 0 to 0.5 when
      // the target is 10. A finger held still leaves x as it is, and the orbit carries on.
      x = Lerp(x, drag, dt * 3.0f);
      if (camera) {
        camera->fieldOfView = std::clamp(camera->fieldOfView, kDragFov, kIdleFov);
        camera->fieldOfView = Lerp(camera->fieldOfView, kDragFov, dt);
      }
    }
  } else {
    x = Lerp(x, cameraRotateSpeed * kIdleFactor, dt * 3.0f);
    if (camera) camera->fieldOfView = Lerp(camera->fieldOfView, kIdleFov, dt);
  }
  if (!vehicleRoot) return;
  // Rotate about the world up axis through the vehicle by x degrees.
  const glm::vec3 pivot = vehicleRoot->position();
  const glm::quat turn = glm::angleAxis(glm::radians(x), glm::vec3(0, 1, 0));
  engine::Transform& self = transform();
  // Offset and orientation get the same turn, which keeps the distance to the pivot and the
  // vehicle's place in the view.
  self.set_position(pivot + turn * (self.position() - pivot));
  self.set_rotation(turn * self.rotation());
}

}  // namespace game
