#pragma once
// Forces and settings of a Rigidbody, through the world installed in the body's engine.
// Without an installed world these do nothing (and the getters answer from the component).
// Main thread; from FixedUpdate, Update or contact callbacks, never from inside a step.

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Queues a force for the next fixed step (units per ForceMode). Ignored while kinematic.
void AddForce(Rigidbody& body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
/// Queues a torque about the centre of mass, in world axes.
void AddTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
/// Queues a force applied at a world point (it also turns the body).
void AddForceAtPosition(Rigidbody& body, const glm::vec3& force, const glm::vec3& worldPoint,
                        ForceMode mode = ForceMode::Force);

/// Drag, angular drag and centre of mass of `body`.
RigidbodySettings GetSettings(Rigidbody& body);
void SetSettings(Rigidbody& body, const RigidbodySettings& settings);

/// World position of the centre of mass (the object's position without a world).
glm::vec3 WorldCenterOfMass(Rigidbody& body);
/// Velocity in m/s of the body at a world point.
glm::vec3 GetPointVelocity(Rigidbody& body, const glm::vec3& worldPoint);

}  // namespace engine
