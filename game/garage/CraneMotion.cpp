/*
 * Provides the clamped interpolations that move the crane parts, and the recentring of a lever.
 * Rotations take the shorter arc, and vectors turn about the origin while their length changes
 * evenly.
 */
#include "game/garage/CraneMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui/Selectable.h"

namespace game::crane {

namespace {
// NaN would pass through std::clamp unchanged, so it is turned into 0, which leaves the part where
// it is.
float Clamp01(float t) { return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f); }
}  // namespace

glm::quat Slerp(const glm::quat& from, const glm::quat& to, float t) {
  t = Clamp01(t);
  glm::quat b = to;
  float cosTheta = glm::dot(from, b);
  // A quaternion and its negative are the same rotation; flipping the sign when the dot product is
  // negative picks the shorter way round.
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Nearly equal rotations would divide by a sine close to zero below.
  if (cosTheta > 1.0f - 1e-6f) return glm::normalize(glm::mix(from, b, t));
  const float theta = std::acos(std::min(cosTheta, 1.0f));
  const float s = std::sin(theta);
  return glm::normalize((from * std::sin((1.0f - t) * theta) + b * std::sin(t * theta)) / s);
}

glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t) {
  t = Clamp01(t);
  glm::quat b = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(from * (1.0f - t) + b * t);
}

glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) {
  t = Clamp01(t);
  return from + (to - from) * t;
}

glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t) {
  t = Clamp01(t);
  const float la = glm::length(from), lb = glm::length(to);
  if (la < 1e-6f || lb < 1e-6f) return Lerp(from, to, t);
  const glm::vec3 da = from / la, db = to / lb;
  const float length = la + (lb - la) * t;
  const float cosTheta = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  if (cosTheta > 1.0f - 1e-6f) return da * length;
  // The axis the direction turns in: towards `to`, or any perpendicular when opposite.
  glm::vec3 ortho = db - da * cosTheta;
  if (glm::length(ortho) < 1e-6f) {
    // Crossing with an axis far from da keeps the product from vanishing: (1,0,0) is crossed with
    // Y.
    ortho = glm::cross(da, std::fabs(da.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  }
  ortho = glm::normalize(ortho);
  const float angle = std::acos(cosTheta) * t;
  return (da * std::cos(angle) + ortho * std::sin(angle)) * length;
}

void CentreLever(engine::Slider* lever) {
  // A lever already at rest is left alone.
  if (lever && lever->value() != kLeverRest) lever->set_value(kLeverRest);
}

}  // namespace game::crane
