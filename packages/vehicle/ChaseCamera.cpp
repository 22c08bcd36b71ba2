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
      .field("followSpeed", &ChaseCamera::followSpeed);
}

void ChaseCamera::SetTarget(engine::GameObject* vehicle) {
  target = vehicle ? &vehicle->transform() : nullptr;
  snap_ = true;
}

void ChaseCamera::LateUpdate() {
  engine::Transform* t = target.Get();
  if (!t) return;
  glm::vec3 ahead = t->forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  const glm::vec3 right{ahead.z, 0.0f, -ahead.x};  // the heading turned 90 degrees clockwise
  const float a = glm::radians(orbitAngle);
  const glm::vec3 away = -ahead * std::cos(a) + right * std::sin(a);
  const glm::vec3 goal = t->position() + away * distance + glm::vec3(0, height, 0);
  const float dt = engine::Engine::current().time().deltaTime();
  if (snap_ || followSpeed <= 0.0f) {
    transform().set_position(goal);
    snap_ = false;
  } else {
    const float k = 1.0f - std::exp(-followSpeed * dt);
    transform().set_position(transform().position() + (goal - transform().position()) * k);
  }
  transform().LookAt(t->position() + ahead * lookAhead + glm::vec3(0, lookHeight, 0));
}

}  // namespace vehicle
