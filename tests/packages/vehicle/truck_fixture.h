#pragma once
// A flat ground slab in a physics world and a truck on it built as the mission builds one: a
// Rigidbody, a body box carried 0.6 m above the ground by four suspended wheels, the vehicle
// controller with the raycast-vehicle model. The clock runs in frames of 1/60 s with one
// 0.02 s fixed step at most per frame.

#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/DrivingSettings.h"
#include "packages/vehicle/VehicleController.h"

namespace vehicletest {

class TruckTest : public ::testing::Test {
 public:
  static constexpr float kDt = 0.02f;

  TruckTest();
  ~TruckTest() override;

  engine::Scene& scene() { return *engine.scenes().activeScene(); }
  /// The ground is a static square of two triangles, 2 km across, at y = 0.
  /// A truck with `tuning` at `at`, facing +z; its tow load (inactive) is the child "Load".
  vehicle::VehicleController& MakeTruck(const vehicle::VehicleTuning& tuning = {}, glm::vec3 at = glm::vec3(0.0f));
  vehicle::BulletMotion& motion(vehicle::VehicleController& truck) {
    return static_cast<vehicle::BulletMotion&>(truck.motionModel());
  }
  /// Runs `seconds` of game time (whole fixed steps).
  void Run(float seconds);
  /// Runs with `controls` set on `truck` for `seconds`.
  void Drive(vehicle::VehicleController& truck, vehicle::Controls controls, float seconds);
  /// Runs with `controls` until `until` holds or `limit` seconds pass; returns the seconds taken
  /// (or `limit` + 1 when it never held).
  template <class Pred>
  float DriveUntil(vehicle::VehicleController& truck, vehicle::Controls controls, float limit, Pred until) {
    truck.input = controls;
    const int steps = static_cast<int>(limit / kDt);
    for (int i = 0; i < steps; ++i) {
      Run(kDt);
      if (until()) return static_cast<float>(i + 1) * kDt;
    }
    return limit + 1.0f;
  }

  engine::Engine engine;
  engine::PhysicsWorld* world = nullptr;
};

inline vehicle::Controls Throttle(float v = 1.0f, float steer = 0.0f) { return {v, 0.0f, steer, 0.0f}; }
inline vehicle::Controls Brake(float v = 1.0f) { return {0.0f, v, 0.0f, 0.0f}; }

}  // namespace vehicletest
