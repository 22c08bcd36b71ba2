/*
 * Picks a camera view each frame and writes its preset into the ChaseCamera on the same object.
 * Update reads the key, works out from the mission and the truck whether reverse parking is on,
 * resolves the player's choice to a view and passes it to Apply. Cycle changes only the choice, so
 * a press from CameraButton takes effect at the next Update.
 */
#include "game/mission/CameraDirector.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/mission/gamePlayScript.h"
#include "packages/vehicle/CameraConfig.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

TT_REGISTER(CameraDirector, engine::Behaviour, t) {
  t.field("chaseLookHeight", &CameraDirector::chaseLookHeight)
      .field("reverseSpeed", &CameraDirector::reverseSpeed)
      .field("forwardSpeed", &CameraDirector::forwardSpeed)
      .op("Cycle", &CameraDirector::Cycle);
}

TT_REGISTER(CameraButton, engine::Behaviour, t) { t.op("Cycle", &CameraButton::Cycle); }

namespace {

/// The first task's spot of the level being played is shown: the truck has still to park at
/// the car.
bool ParkingTaskOn(const gamePlayScript& g) {
  // currentLevel counts from 1 and the list from 0; a level outside the list counts as having no
  // parking task.
  const int i = g.currentLevel - 1;
  if (i < 0 || i >= static_cast<int>(g.FirstParkingObj.size())) return false;
  const engine::GameObject* spot = g.FirstParkingObj[static_cast<std::size_t>(i)].Get();
  return spot && spot->activeInHierarchy();
}

// The crane phase is read from the visibility of the TowTruckBackControl panel, so hiding that
// panel or a parent of it ends the phase for the camera too.
bool CranePhase(const gamePlayScript& g) {
  const engine::GameObject* panel = g.TowTruckBackControl.Get();
  return panel && panel->activeInHierarchy();
}

}  // namespace

CameraDirector* CameraDirector::Active() {
  for (CameraDirector* d : engine::Engine::current().scenes().FindObjectsOfType<CameraDirector>()) {
    if (d->enabled()) return d;
  }
  return nullptr;
}

void CameraDirector::Cycle() {
  switch (choice_) {
    case Choice::Automatic:
      choice_ = Choice::HighRear;
      break;
    case Choice::HighRear:
      choice_ = Choice::Side;
      break;
    case Choice::Side:
      choice_ = Choice::Overview;
      break;
    case Choice::Overview:
      choice_ = Choice::Automatic;
      break;
  }
}

// The crane phase wins over reverse parking when both hold.
CameraDirector::View CameraDirector::AutomaticView(bool cranePhase, bool reverseParking) {
  if (cranePhase) return View::Side;
  return reverseParking ? View::HighRear : View::Chase;
}

void CameraDirector::Update() {
  // Read before the camera check, so a press counts even in a frame without a camera.
  if (engine::Input::Of(engine()).GetKeyDown(engine::KeyCode::C)) Cycle();
  auto* cam = camera_.On(gameObject());
  if (!cam) return;
  const engine::Transform* target = cam->target.Get();
  const gamePlayScript* g = gamePlayScript::instance.Get();
  const bool parking = g && ParkingTaskOn(*g);
  const auto* truck = target ? truck_.On(target->gameObject()) : nullptr;
  // The two thresholds keep the view from flickering around standstill. Once reversing is set, a
  // truck in a forward gear at 0.5 m/s is neither below -0.3 nor above 1.0, so the flag keeps its
  // value. Losing the task or the truck clears it at once.
  if (!parking || !truck) {
    reverse_ = false;
  } else if (truck->gear() < 0 || truck->speed() < -reverseSpeed) {
    reverse_ = true;
  } else if (truck->speed() > forwardSpeed) {
    reverse_ = false;
  }
  // A held choice ignores the mission state, but reverse_ is still tracked above, so going back to
  // automatic has the right view straight away.
  switch (choice_) {
    case Choice::Automatic:
      view_ = AutomaticView(g && CranePhase(*g), reverse_);
      break;
    case Choice::HighRear:
      view_ = View::HighRear;
      break;
    case Choice::Side:
      view_ = View::Side;
      break;
    case Choice::Overview:
      view_ = View::Overview;
      break;
  }
  Apply(*cam, view_);
}

void CameraDirector::Apply(vehicle::ChaseCamera& cam, View v) const {
  Preset p{};
  switch (v) {
    case View::Chase: {
      // These distance and height values serve only when the target has no CameraConfig; otherwise
      // its own replace them, read anew each frame so changes to them carry through.
      p = {0.0f, 8.0f, 3.2f, 0.0f, chaseLookHeight};
      const engine::Transform* target = cam.target.Get();
      if (const auto* config = target ? config_.On(target->gameObject()) : nullptr) {
        p.distance = config->distance;
        p.height = config->height;
      }
      break;
    }
    case View::HighRear:
      p = highRear;
      break;
    case View::Side:
      p = side;
      break;
    case View::Overview:
      p = overview;
      break;
  }
  // All five settings are written for every view, so nothing from the previous one is left behind.
  cam.orbitAngle = p.orbitAngle;
  cam.distance = p.distance;
  cam.height = p.height;
  cam.lookAhead = p.lookAhead;
  cam.lookHeight = p.lookHeight;
}

void CameraButton::Cycle() {
  if (CameraDirector* d = CameraDirector::Active()) d->Cycle();
}

}  // namespace game
