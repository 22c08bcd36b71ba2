/*
 * Drives a vehicle by passing the driver's controls to an exchangeable motion model, through which
 * this class makes its changes to the shared motion state. Each fixed step collects the controls,
 * reports a change of towed load, then steps or halts the model. Each frame turns keys and
 * dashboard shifts into gear changes first, then shows speed, gear and revs, so the display
 * already follows the new gear.
 */
#include "packages/vehicle/VehicleController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/input/Input.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/DashboardDisplay.h"

namespace vehicle {

TT_REGISTER(VehicleController, engine::Behaviour, t) {
  t.field("dashboard", &VehicleController::dashboard)
      .field("readDashboard", &VehicleController::readDashboard)
      .field("towLoad", &VehicleController::towLoad)
      .field("towLoadMass", &VehicleController::towLoadMass)
      .field("towLoadPosition", &VehicleController::towLoadPosition)
      .op("GearUp", &VehicleController::GearUp)
      .op("GearDown", &VehicleController::GearDown)
      .op("gear", &VehicleController::gear)
      .op("rpm", &VehicleController::rpm)
      .op("speed", &VehicleController::speed)
      .op("speedKmh", &VehicleController::speedKmh);
}

VehicleController::VehicleController() : model_(std::make_unique<KinematicMotion>()) {}
VehicleController::~VehicleController() = default;

float VehicleController::speedKmh() const { return std::fabs(state_.speed) * 3.6f; }

void VehicleController::SetMotionModel(std::unique_ptr<MotionModel> model) {
  // Null is ignored, so model_ is never empty and the other methods can use it unchecked.
  if (!model) return;
  model_ = std::move(model);
  // bullet_ only points into model_ and must be renewed with it, or it would dangle.
  bullet_ = dynamic_cast<const BulletMotion*>(model_.get());
}

void VehicleController::Awake() { body_ = gameObject().GetComponent<engine::Rigidbody>(); }

void VehicleController::GearUp() { model_->Shift(state_, 1); }
void VehicleController::GearDown() { model_->Shift(state_, -1); }

void VehicleController::FixedUpdate() {
  // A program's own input lasts only while readDashboard is false; otherwise it is overwritten
  // here.
  if (readDashboard) input = dashboard ? dashboard->ReadControls() : Controls{};
  const bool loaded = towLoad && towLoad->activeInHierarchy();
  // The model hears of the load only when it changes. This stands before the kinematic return, so
  // a load hooked on while the vehicle is frozen still counts.
  if (loaded != loaded_) {
    loaded_ = loaded;
    model_->SetLoad(loaded ? towLoadMass : 0.0f, towLoadPosition);
  }
  if (body_ && body_->isKinematic) {
    model_->Halt(state_);
    return;
  }
  model_->Step(state_, handling, input, transform(), engine::Engine::current().time().deltaTime());
}

void VehicleController::Update() {
  if (readDashboard && dashboard && dashboard->displayType == DashboardDisplay::DisplayType::Full &&
      dashboard->gameObject().activeInHierarchy()) {
    const engine::Input& in = engine::Input::Of(engine::Engine::current());
    if (in.GetKeyDown(engine::KeyCode::E)) GearUp();
    if (in.GetKeyDown(engine::KeyCode::Q)) GearDown();
    // Walks the count to zero one gear at a time: 2 gives two GearUp calls, -1 one GearDown.
    for (int shift = dashboard->TakeShift(); shift != 0; shift += shift > 0 ? -1 : 1) {
      if (shift > 0) {
        GearUp();
      } else {
        GearDown();
      }
    }
  }
  if (dashboard) {
    dashboard->ShowSpeed(speedKmh());
    dashboard->ShowGear(state_.gear);
    dashboard->ShowRevs(state_.rpm);
  }
}

}  // namespace vehicle
