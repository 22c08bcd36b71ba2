/*
 * Turns two levers into two animator parameters and watches them for two one-time events. Each
 * frame Update applies the levers first and then reads both parameters back, so the thresholds see
 * the step just made. A full arm unlocks the move lever; a full arm and slide together complete
 * the hook. The flags HandOneTimeCAll and calledonce keep these events from running again on later
 * frames, when the parameters are still past the threshold.
 */
#include "game/garage/NewToeTruckHandler.h"

#include "engine/core/Engine.h"
#include "game/garage/CraneHook.h"
#include "game/garage/CraneMotion.h"

namespace game {

TT_REGISTER(NewToeTruckHandler, engine::Behaviour, t) {
  t.field("RotateSlider", &NewToeTruckHandler::RotateSlider)
      .field("MoveSlider", &NewToeTruckHandler::MoveSlider)
      .field("JointerObj", &NewToeTruckHandler::JointerObj)
      .field("DummyCars", &NewToeTruckHandler::DummyCars)
      .field("Arrow", &NewToeTruckHandler::Arrow)
      .field("TruckControl", &NewToeTruckHandler::TruckControl)
      .field("TruckRotateValue", &NewToeTruckHandler::TruckRotateValue)
      .field("TruckMoveValue", &NewToeTruckHandler::TruckMoveValue)
      .field("calledonce", &NewToeTruckHandler::calledonce)
      .field("HandOneTimeCAll", &NewToeTruckHandler::HandOneTimeCAll)
      .op("SliderValueReset", &NewToeTruckHandler::SliderValueReset);
}

void NewToeTruckHandler::Start() {
  HandOneTimeCAll = false;
  TruckControl = gameObject().GetComponent<engine::Animator>();
  crane::ChooseDummyCar(DummyCars);
}

// The current value comes from the animator, not from TruckRotateValue or TruckMoveValue, which
// only receive the result. At kRate 0.1 a lever held from 0 needs ten seconds of scaled time to
// reach kFull.
float NewToeTruckHandler::Step(const char* name, float delta) {
  const float v = TruckControl->GetFloat(name) + delta;
  TruckControl->SetFloat(name, v);
  return v;
}

void NewToeTruckHandler::Update() {
  if (!TruckControl) return;
  const float dt = engine::Engine::current().time().deltaTime();
  if (RotateSlider) {
    if (RotateSlider->value() > crane::kLeverHigh) TruckRotateValue = Step("crane_pivot", kRate * dt);
    if (RotateSlider->value() < crane::kLeverLow) TruckRotateValue = Step("crane_pivot", -kRate * dt);
  }
  if (MoveSlider) {
    if (MoveSlider->value() > crane::kLeverHigh) TruckMoveValue = Step("crane_in", kRate * dt);
    if (MoveSlider->value() < crane::kLeverLow) TruckMoveValue = Step("crane_in", -kRate * dt);
  }
  const float pivot = TruckControl->GetFloat("crane_pivot");
  const float in = TruckControl->GetFloat("crane_in");
  if (pivot >= kFull && in >= kFull && !calledonce) {
    crane::CompleteHook(gameObject(), JointerObj.Get(), Arrow.Get());
    calledonce = true;
  }
  if (pivot >= kFull && !HandOneTimeCAll) {
    if (MoveSlider) {
      MoveSlider->interactable = true;
      engine::Transform& lever = MoveSlider->transform();
      // Index 3 is the fourth child, hence the count test; a lever with fewer children is still
      // unlocked.
      if (lever.childCount() > 3) lever.GetChild(3)->gameObject().SetActive(true);
    }
    HandOneTimeCAll = true;
  }
}

void NewToeTruckHandler::SliderValueReset() {
  crane::CentreLever(RotateSlider.Get());
  crane::CentreLever(MoveSlider.Get());
}

}  // namespace game
