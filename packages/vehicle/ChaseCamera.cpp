#include "packages/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace vehicle {

TT_REGISTER(ChaseCamera, engine::Behaviour, t) {
  t.field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("lookHeight", &ChaseCamera::lookHeight)
      .field("followSpeed", &ChaseCamera::followSpeed);
}

void ChaseCamera::SetTarget(engine::GameObject* vehicle) {
  target = vehicle ? &vehicle->transform() : nullptr;
  snap_ = true;
}

void ChaseCamera::LateUpdate() {
  engine::Transform* t = target.Get();
  if (!t) return;
  glm::vec3 back = -t->forward();
  back.y = 0.0f;
  back = glm::length(back) > 1e-5f ? glm::normalize(back) : glm::vec3(0, 0, -1);
  const glm::vec3 goal = t->position() + back * distance + glm::vec3(0, height, 0);
  const float dt = engine::Engine::current().time().deltaTime();
  if (snap_ || followSpeed <= 0.0f) {
    transform().set_position(goal);
    snap_ = false;
  } else {
    const float k = 1.0f - std::exp(-followSpeed * dt);
    transform().set_position(transform().position() + (goal - transform().position()) * k);
  }
  transform().LookAt(t->position() + glm::vec3(0, lookHeight, 0));
}

}  // namespace vehicle
