/*
 * Eases a second arm and slide towards one end or the other, depending on which side of rest their
 * lever stands. Start must fill in the end poses before Update uses them. Nothing here latches or
 * reports progress; the parts stop where they are once SliderValueReset2 has centred the levers.
 */
#include "game/garage/TowTruckSecondController.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/garage/CraneMotion.h"

namespace game {

TT_REGISTER(TowTruckSecondController, engine::Behaviour, t) {
  t.field("HandleRotatorObj", &TowTruckSecondController::HandleRotatorObj)
      .field("HandleMove", &TowTruckSecondController::HandleMove)
      .field("RotateSlider", &TowTruckSecondController::RotateSlider)
      .field("MoveSlider", &TowTruckSecondController::MoveSlider)
      .field("StartRot", &TowTruckSecondController::StartRot)
      .field("EndRot", &TowTruckSecondController::EndRot)
      .field("StartPos", &TowTruckSecondController::StartPos)
      .field("EndPos", &TowTruckSecondController::EndPos)
      .field("SpeedRotate", &TowTruckSecondController::SpeedRotate)
      .field("SpeedMove", &TowTruckSecondController::SpeedMove)
      .op("SliderValueReset2", &TowTruckSecondController::SliderValueReset2);
}

void TowTruckSecondController::Start() {
  StartRot = engine::Transform::Euler({0, 0, 0});
  EndRot = engine::Transform::Euler({kEndAngle, 0, 0});
  StartPos = kStartPos;
  EndPos = kEndPos;
}

void TowTruckSecondController::Update() {
  // With the object inactive, neither part moves, whatever the levers say.
  if (!gameObject().activeInHierarchy()) return;
  const float dt = engine::Engine::current().time().deltaTime();
  if (HandleRotatorObj && RotateSlider) {
    engine::Transform& t = HandleRotatorObj->transform();
    // A lever exactly at rest matches neither branch, so the arm holds its pose; the slightest
    // offset moves it at the same rate as a full push.
    if (RotateSlider->value() > crane::kLeverRest)
      t.set_localRotation(crane::Nlerp(t.localRotation(), EndRot, SpeedRotate * dt));
    else if (RotateSlider->value() < crane::kLeverRest)
      t.set_localRotation(crane::Nlerp(t.localRotation(), StartRot, SpeedRotate * dt));
  }
  if (HandleMove && MoveSlider) {
    engine::Transform& t = HandleMove->transform();
    // Each step is a share of the distance left: from y 0 towards 74, with SpeedMove 0.2 and a
    // 0.02 s frame, the first step is 0.004 of 74, or 0.296.
    if (MoveSlider->value() > crane::kLeverRest)
      t.set_localPosition(crane::Lerp(t.localPosition(), EndPos, SpeedMove * dt));
    else if (MoveSlider->value() < crane::kLeverRest)
      t.set_localPosition(crane::Lerp(t.localPosition(), StartPos, SpeedMove * dt));
  }
}

void TowTruckSecondController::SliderValueReset2() {
  if (!gameObject().activeInHierarchy()) return;
  crane::CentreLever(RotateSlider.Get());
  crane::CentreLever(MoveSlider.Get());
}

}  // namespace game
