/*
 * Places a camera behind a moving target in two stages of easing. LateUpdate first moves view_
 * towards the public settings, then builds a pose from view_ and the target's heading and eases
 * position_ towards that. Both are the camera's own state and are never read back from the
 * transform. SetTarget raises snap_, which makes the next LateUpdate with a live target skip both
 * stages.
 */
#include "packages/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace vehicle {

TT_REGISTER(ChaseCamera, engine::Behaviour, t) {
  t.field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("lookHeight", &ChaseCamera::lookHeight)
      .field("orbitAngle", &ChaseCamera::orbitAngle)
      .field("lookAhead", &ChaseCamera::lookAhead)
      .field("followSpeed", &ChaseCamera::followSpeed)
      .field("swingSpeed", &ChaseCamera::swingSpeed)
      .field("maxSwingRate", &ChaseCamera::maxSwingRate);
}

void ChaseCamera::SetTarget(engine::GameObject* vehicle) {
  target = vehicle ? &vehicle->transform() : nullptr;
  snap_ = true;
}

ChaseCamera::View ChaseCamera::Goal() const { return {distance, height, lookHeight, orbitAngle, lookAhead}; }

namespace {

/// The way from `from` to `to` in degrees, the shorter way round (-180..180).
float AngleStep(float from, float to) {
  // fmod keeps the sign and leaves a value within -360..360, so one correction is enough: from 350
  // to 10 gives -340, then +20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

void ChaseCamera::LateUpdate() {
  engine::Transform* t = target.Get();
  // Without a target the camera stays where it is, and a pending snap waits for one.
  if (!t) return;
  const float dt = engine::Engine::current().time().deltaTime();
  const View goal = Goal();
  if (snap_ || followSpeed <= 0.0f || swingSpeed <= 0.0f) {
    view_ = goal;
  } else {
    // Exponential easing: the share left over after a given time does not depend on how it is cut
    // into frames. At 2.5 per second, a 0.04 s frame closes about 9.5% of the gap.
    const float k = 1.0f - std::exp(-swingSpeed * dt);
    view_.distance += (goal.distance - view_.distance) * k;
    view_.height += (goal.height - view_.height) * k;
    view_.lookHeight += (goal.lookHeight - view_.lookHeight) * k;
    view_.lookAhead += (goal.lookAhead - view_.lookAhead) * k;
    // The swing round the target eases in like the rest, but never faster than
    // maxSwingRate, so that a half turn does not whip the camera round.
    const float turn = AngleStep(view_.orbitAngle, goal.orbitAngle) * k;
    const float limit = maxSwingRate * dt;
    // At 100 degrees per second and 0.02 s the limit is 2 degrees, while a half turn at swingSpeed
    // 2.5 would ask for about 8.8. The angle is not wrapped, so it may settle a full turn away
    // from the goal, at 370 for 10.
    view_.orbitAngle += maxSwingRate > 0.0f ? std::clamp(turn, -limit, limit) : turn;
  }
  glm::vec3 ahead = t->forward();
  ahead.y = 0.0f;
  // A target pointing straight up or down has no level heading, and normalising it would divide by
  // zero; world z is used instead.
  ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  const glm::vec3 right{ahead.z, 0.0f, -ahead.x};  // the heading turned 90 degrees clockwise
  const float a = glm::radians(view_.orbitAngle);
  // Angle 0 gives straight behind, 90 the right side and 180 the front.
  const glm::vec3 away = -ahead * std::cos(a) + right * std::sin(a);
  const glm::vec3 pose = t->position() + away * view_.distance + glm::vec3(0, view_.height, 0);
  if (snap_ || followSpeed <= 0.0f) {
    position_ = pose;
    // Cleared only here because the view easing above tests it too; both stages must jump in the
    // same frame.
    snap_ = false;
  } else {
    const float k = 1.0f - std::exp(-followSpeed * dt);
    position_ += (pose - position_) * k;
  }
  // Uses the target's present position without easing, so the vehicle stays in view while the
  // camera lags behind.
  look_ = t->position() + ahead * view_.lookAhead + glm::vec3(0, view_.lookHeight, 0);
  transform().set_position(position_);
  transform().LookAt(look_);
}

}  // namespace vehicle
