#include "packages/vehicle/VehicleController.h"

#include <cmath>

#include "engine/core/Contacts.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/vehicle/DashboardDisplay.h"

namespace vehicle {

TT_REGISTER(VehicleController, engine::Behaviour, t) {
  t.field("dashboard", &VehicleController::dashboard)
      .field("readDashboard", &VehicleController::readDashboard)
      .op("speed", &VehicleController::speed)
      .op("speedKmh", &VehicleController::speedKmh);
}

VehicleController::VehicleController() : model_(std::make_unique<KinematicMotion>()) {}
VehicleController::~VehicleController() = default;

float VehicleController::speedKmh() const { return std::fabs(state_.speed) * 3.6f; }

void VehicleController::SetMotionModel(std::unique_ptr<MotionModel> model) {
  if (model) model_ = std::move(model);
}

void VehicleController::Awake() { body_ = gameObject().GetComponent<engine::Rigidbody>(); }

void VehicleController::FixedUpdate() {
  if (readDashboard) input = dashboard ? dashboard->ReadControls() : Controls{};
  if (body_ && body_->isKinematic) {
    model_->Halt(state_);
    return;
  }
  model_->Step(state_, handling, input, transform(), engine::Engine::current().time().deltaTime());
}

void VehicleController::Update() {
  if (dashboard) dashboard->ShowSpeed(speedKmh());
}

}  // namespace vehicle
