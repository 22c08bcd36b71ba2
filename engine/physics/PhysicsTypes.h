#pragma once
// Values the physics world's callers pass and get back: force modes, query options, ray hits
// and the per-body settings that the Rigidbody component does not carry itself.

#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// How AddForce and its siblings read their vector.
enum class ForceMode {
  Force,           // N (N·m for torque), spread over the next fixed step; mass matters
  Acceleration,    // m/s² (rad/s²), spread over the next fixed step; mass does not matter
  Impulse,         // N·s (N·m·s), applied at once at the next fixed step; mass matters
  VelocityChange,  // m/s (rad/s), applied at once at the next fixed step; mass does not matter
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Every layer (bit i stands for GameObject::layer i).
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

struct RaycastHit {
  glm::vec3 point{0.0f};   // world position of the hit
  glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin
  float distance = 0.0f;   // m from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

/// Per-body settings (defaults as common engines have them).
struct RigidbodySettings {
  /// Linear drag, 1/s: each step the velocity is divided by (1 + drag × dt).
  float drag = 0.0f;
  /// Angular drag, 1/s, applied the same way to the angular velocity.
  float angularDrag = 0.05f;
  /// When true the centre of mass is the volume-weighted centre of the body's solid colliders;
  /// otherwise it is `centerOfMass`.
  bool automaticCenterOfMass = true;
  /// Centre of mass in the body object's axes, m from its origin (object scale not applied).
  glm::vec3 centerOfMass{0.0f};
};

}  // namespace engine
