#pragma once
// The interpolations the crane handlers move the arm and the hook slide with. Each frame
// covers the fraction t of the remaining way, t clamped to 0..1, so the parts approach their
// ends asymptotically and never overshoot.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Slider;
}

namespace game::crane {

/// Spherical interpolation of two rotations along the shorter arc, t clamped to 0..1.
glm::quat Slerp(const glm::quat& from, const glm::quat& to, float t);

/// Normalised linear interpolation of two rotations along the shorter arc, t clamped to 0..1.
glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t);

/// Spherical interpolation of two vectors from the origin, t clamped to 0..1: the direction
/// turns through the fraction t of the angle between them and the length changes linearly,
/// so a point moved this way follows an arc about the origin, not a straight line.
glm::vec3 SlerpVector(const glm::vec3& from, const glm::vec3& to, float t);

/// Straight-line interpolation, t clamped to 0..1.
glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t);

/// The value a crane lever rests at, and the dead zone about it that moves nothing.
inline constexpr float kLeverRest = 0.5f;
inline constexpr float kLeverHigh = 0.6f;
inline constexpr float kLeverLow = 0.4f;

/// Centres a lever: a slider whose value differs from the rest value is set to it, which
/// raises its value-changed notification. Nothing happens for a null slider.
void CentreLever(engine::Slider* lever);

}  // namespace game::crane
