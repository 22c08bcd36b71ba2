#pragma once
// VehicleController: the drivable vehicle. It sits on the vehicle's root object beside its
// Rigidbody; each fixed step it reads the driver's controls (from its dashboard, or from
// `input` when a program drives) and lets its motion model move the vehicle, unless the rigid
// body is kinematic, which freezes the vehicle where it stands.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "packages/vehicle/Controls.h"
#include "packages/vehicle/MotionModel.h"

namespace engine {
class Rigidbody;
}

namespace vehicle {

class BulletMotion;
class DashboardDisplay;

class VehicleController : public engine::Behaviour {
  TT_TYPE(VehicleController)
 public:
  VehicleController();
  ~VehicleController() override;

  /// Handling figures (set in the scene).
  Handling handling;
  /// The dashboard whose controls drive this vehicle (set in the scene); none: `input` drives.
  engine::Ref<DashboardDisplay> dashboard;
  /// When false the dashboard is ignored and `input` drives (a bot, a test).
  bool readDashboard = true;
  /// The controls of the last step, or those a program sets for the next ones.
  Controls input;
  /// The towed load: while this object is active (the car hangs on the hook), the vehicle
  /// carries `towLoadMass` kg at `towLoadPosition` (set in the scene; may be empty).
  engine::Ref<engine::GameObject> towLoad;
  float towLoadMass = 1300.0f;
  /// Where the load sits, m in the vehicle object's axes (behind the rear axle).
  glm::vec3 towLoadPosition{0.0f, 1.0f, -5.0f};

  /// Manual gearbox: one gear up or down (nothing with the automatic gearbox). The dashboard's
  /// gear controls and the E / Q keys call these while the dashboard is shown full on an
  /// active object. Main thread, not from a physics step.
  void GearUp();
  void GearDown();
  /// The engaged gear: -1 reverse, 1.. forward.
  int gear() const { return state_.gear; }
  /// Engine revolutions per minute.
  float rpm() const { return state_.rpm; }

  /// Speed along the vehicle's heading in m/s (negative while reversing).
  float speed() const { return state_.speed; }
  /// Speed in km/h, always positive.
  float speedKmh() const;
  const MotionState& state() const { return state_; }

  /// Replaces the motion model (a physics-driven one). Not from inside a fixed step.
  void SetMotionModel(std::unique_ptr<MotionModel> model);
  MotionModel& motionModel() const { return *model_; }
  /// The motion model when it is the physics world's raycast vehicle (its wheels' contacts and
  /// gearbox), else nullptr.
  const BulletMotion* bulletMotion() const { return bullet_; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  engine::Ref<engine::Rigidbody> body_;
  std::unique_ptr<MotionModel> model_;
  const BulletMotion* bullet_ = nullptr;  // model_ as the raycast vehicle, when it is one
  MotionState state_;
  bool loaded_ = false;
};

}  // namespace vehicle
