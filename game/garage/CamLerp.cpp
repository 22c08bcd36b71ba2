/*
 * Moves an object towards one of the child transforms of a parent, easing position and rotation by
 * a growing fraction of what remains. The stepping methods pick the child index and reset the
 * progress to 0; Update advances the progress and applies the move.
 */
#include "game/garage/CamLerp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(CamLerp, engine::Behaviour, t) {
  t.field("parent", &CamLerp::parent)
      .field("t", &CamLerp::t)
      .field("time2reach", &CamLerp::time2reach)
      .field("num", &CamLerp::num)
      .op("OnNext", &CamLerp::OnNext)
      .op("OnPrevious", &CamLerp::OnPrevious)
      .op("GetNextPosition", &CamLerp::GetNextPosition);
}

glm::vec3 SlerpVectors(const glm::vec3& a, const glm::vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(a), lb = glm::length(b);
  // A vector of almost no length has no direction to turn, so the two are mixed in a straight
  // line.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const glm::vec3 da = a / la, db = b / lb;
  const float cosine = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  glm::vec3 dir;
  // Below this angle the sine used as a divisor further down is close to zero, so the directions
  // are mixed linearly and normalised.
  if (angle < 1e-4f) {
    dir = glm::normalize(da + (db - da) * t);
  } else if (angle > 3.14159f - 1e-4f) {
    // Opposite directions: turn about any axis square to them.
    glm::vec3 axis = glm::cross(da, glm::vec3(0, 1, 0));
    // The cross product vanishes when da itself lies along Y, so X is used instead.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(da, glm::vec3(1, 0, 0));
    dir = glm::angleAxis(angle * t, glm::normalize(axis)) * da;
  } else {
    const float s = std::sin(angle);
    // For (2,0,0) and (0,4,0) at t 0.5 both weights are 0.707, and the length below is 3, giving
    // about (2.12, 2.12, 0).
    dir = da * (std::sin((1.0f - t) * angle) / s) + db * (std::sin(t * angle) / s);
  }
  return dir * (la + (lb - la) * t);
}

void CamLerp::Update() {
  t += engine::Engine::current().time().deltaTime() / time2reach;
  engine::Transform* target = parent ? parent->GetChild(num) : nullptr;
  if (!target) {
    // Warns once per target instead of every frame; OnNext and OnPrevious rearm it.
    if (!warned_) {
      engine::Engine::current().logger().Warning("CamLerp: no stop point " + std::to_string(num));
      warned_ = true;
    }
    return;
  }
  engine::Transform& self = transform();
  const float k = std::clamp(t, 0.0f, 1.0f);
  self.set_position(SlerpVectors(self.position(), target->position(), k));
  self.set_rotation(glm::slerp(self.rotation(), target->rotation(), k));
}

void CamLerp::OnNext() {
  t = 0.0f;
  num = num == 4 ? 0 : num + 1;
  const int last = (parent ? parent->childCount() : 0) - 1;
  // Holds the index on the last child when there are fewer than five: with three children, 2 steps
  // to 3 and comes back to 2. With no children it becomes 0.
  if (num >= last) num = std::max(last, 0);
  warned_ = false;
}

void CamLerp::OnPrevious() {
  t = 0.0f;
  num = num == 0 ? 4 : num - 1;
  warned_ = false;
}

engine::Transform* CamLerp::GetNextPosition() {
  const int count = parent ? parent->childCount() : 0;
  // The index changes only at the end: with five children 4 becomes 0, while 2 stays 2.
  if (num >= count - 1) num = 0;
  t = 0.0f;
  return parent ? parent->GetChild(num) : nullptr;
}

}  // namespace game
