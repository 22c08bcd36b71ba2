#include "packages/vehicle/MotionModel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace vehicle {

namespace {
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

/// Moves `v` towards `target` by at most `step`.
float Toward(float v, float target, float step) {
  if (v < target) return std::min(v + step, target);
  return std::max(v - step, target);
}
}  // namespace

Controls Clamped(const Controls& c) {
  Controls out;
  out.throttle = Clamp01(c.throttle);
  out.brake = Clamp01(c.brake);
  out.steer = std::isnan(c.steer) ? 0.0f : std::clamp(c.steer, -1.0f, 1.0f);
  out.handbrake = Clamp01(c.handbrake);
  return out;
}

void KinematicMotion::Step(MotionState& state, const Handling& h, const Controls& raw, engine::Transform& body,
                           float dt) {
  if (dt <= 0.0f) return;
  const Controls c = Clamped(raw);

  // Pedals. The brake slows a vehicle rolling forward and, once it stands, backs it up.
  float v = state.speed;
  if (c.throttle > 0.0f && v >= -0.05f) {
    v += h.acceleration * c.throttle * dt;
  } else if (c.throttle > 0.0f) {
    v = Toward(v, 0.0f, h.braking * c.throttle * dt);
  }
  if (c.brake > 0.0f) {
    if (v > 0.05f) {
      v = Toward(v, 0.0f, h.braking * c.brake * dt);
    } else {
      v -= h.acceleration * c.brake * dt;
    }
  }
  if (c.handbrake > 0.0f) v = Toward(v, 0.0f, h.handbrakeBraking * c.handbrake * dt);
  if (c.throttle == 0.0f && c.brake == 0.0f) v = Toward(v, 0.0f, h.rollingDrag * dt);
  state.speed = std::clamp(v, -h.maxReverseSpeed, h.maxSpeed);

  // Steering: the wheels turn at a limited rate towards the asked angle.
  state.steerAngle = Toward(state.steerAngle, c.steer * h.maxSteerAngle, h.steerRate * h.maxSteerAngle * dt);

  // Heading change of a bicycle model, then the move along the new heading.
  float yawRate = 0.0f;
  if (h.wheelBase > 0.0f) yawRate = state.speed / h.wheelBase * std::tan(glm::radians(state.steerAngle));
  glm::quat turn = glm::angleAxis(yawRate * dt, glm::vec3(0, 1, 0));
  body.set_rotation(glm::normalize(turn * body.rotation()));
  glm::vec3 forward = body.forward();
  forward.y = 0.0f;
  if (glm::length(forward) > 1e-5f) forward = glm::normalize(forward);
  body.set_position(body.position() + forward * (state.speed * dt));
}

}  // namespace vehicle
