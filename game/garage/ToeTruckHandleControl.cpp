/*
 * Moves the arm and the slide directly through their transforms, each frame covering a fraction of
 * what remains to the chosen end. The parts therefore slow down as they near an end, and the
 * unlock and hook thresholds lie short of the end poses. Update moves first and tests afterwards,
 * with one flag per event so that each runs once after Start.
 */
#include "game/garage/ToeTruckHandleControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/garage/CraneHook.h"
#include "game/garage/CraneMotion.h"

namespace game {

TT_REGISTER(ToeTruckHandleControl, engine::Behaviour, t) {
  t.field("HandleMain", &ToeTruckHandleControl::HandleMain)
      .field("SubHandleSlide", &ToeTruckHandleControl::SubHandleSlide)
      .field("JointerObj", &ToeTruckHandleControl::JointerObj)
      .field("DummyJointerObj", &ToeTruckHandleControl::DummyJointerObj)
      .field("DummyCars", &ToeTruckHandleControl::DummyCars)
      .field("RotateSlider", &ToeTruckHandleControl::RotateSlider)
      .field("MoveSlider", &ToeTruckHandleControl::MoveSlider)
      .field("Arrow", &ToeTruckHandleControl::Arrow)
      .field("StartRot", &ToeTruckHandleControl::StartRot)
      .field("EndRot", &ToeTruckHandleControl::EndRot)
      .field("StartPos", &ToeTruckHandleControl::StartPos)
      .field("EndPos", &ToeTruckHandleControl::EndPos)
      .field("SpeedRotate", &ToeTruckHandleControl::SpeedRotate)
      .field("SpeedMove", &ToeTruckHandleControl::SpeedMove)
      .field("HandOneTimeCAll", &ToeTruckHandleControl::HandOneTimeCAll)
      .field("calledonce", &ToeTruckHandleControl::calledonce)
      .op("SliderValueReset", &ToeTruckHandleControl::SliderValueReset);
}

void ToeTruckHandleControl::Start() {
  StartRot = engine::Transform::Euler({0, 0, 0});
  EndRot = engine::Transform::Euler({kEndAngle, 0, 0});
  StartPos = kStartPos;
  EndPos = kEndPos;
  HandOneTimeCAll = false;
  calledonce = false;
  crane::ChooseDummyCar(DummyCars);
}

void ToeTruckHandleControl::Update() {
  const float dt = engine::Engine::current().time().deltaTime();
  engine::Transform* arm = HandleMain ? &HandleMain->transform() : nullptr;
  engine::Transform* slide = SubHandleSlide ? &SubHandleSlide->transform() : nullptr;

  if (arm && RotateSlider) {
    if (RotateSlider->value() > crane::kLeverHigh) {
      // The fraction applies to the remaining turn: with SpeedRotate 0.1 and a 0.02 s frame, 0.002
      // of it. Held from 0 degrees, the arm passes the unlock angle after about 17 seconds and the
      // hook angle after about 36.
      arm->set_localRotation(crane::Slerp(arm->localRotation(), EndRot, SpeedRotate * dt));
    }
    if (RotateSlider->value() < crane::kLeverLow) {
      arm->set_localRotation(crane::Slerp(arm->localRotation(), StartRot, SpeedRotate * dt));
    }
  }
  if (slide && MoveSlider) {
    if (MoveSlider->value() > crane::kLeverHigh) {
      slide->set_localPosition(crane::SlerpVector(slide->localPosition(), EndPos, SpeedMove * dt));
    } else if (MoveSlider->value() < crane::kLeverLow) {
      slide->set_localPosition(crane::SlerpVector(slide->localPosition(), StartPos, SpeedMove * dt));
    }
  }
  if (!arm) return;
  // For a turn about X alone, x is the sine of half the angle, so it falls as the arm swings out:
  // 0 at rest, about -0.766 at -100 degrees. That is why the tests use "less than", and why
  // kHookArmX must stay above -0.766 to be reachable.
  const float armX = arm->localRotation().x;
  if (slide && armX < kHookArmX && slide->localPosition().y > kHookSlideY && !calledonce) {
    crane::CompleteHook(gameObject(), JointerObj.Get(), Arrow.Get());
    if (DummyJointerObj) DummyJointerObj->SetActive(false);
    calledonce = true;
  }
  // Independent of the slide, so the lever unlocks even when SubHandleSlide is unset.
  if (armX < kUnlockArmX && !HandOneTimeCAll) {
    if (MoveSlider) {
      MoveSlider->interactable = true;
      engine::Transform& lever = MoveSlider->transform();
      if (lever.childCount() > 3) lever.GetChild(3)->gameObject().SetActive(true);
    }
    HandOneTimeCAll = true;
  }
}

void ToeTruckHandleControl::SliderValueReset() {
  crane::CentreLever(RotateSlider.Get());
  crane::CentreLever(MoveSlider.Get());
}

}  // namespace game
