/*
 * Measures parking by the fill of the bar image, which is the only store of progress. Trigger
 * contacts set or clear the flags, Update grows the bar while isParking holds, and a full bar
 * schedules NextTask or gameComp depending on which spot flag is set. Those timed calls freeze the
 * truck and hand control to gamePlayScript. FirstParking is only cleared here, never set.
 */
#include "game/mission/parkingScript.h"

#include <algorithm>
#include <string>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Statics.h"
#include "game/mission/MissionLookup.h"
#include "game/mission/gamePlayScript.h"

namespace game {

bool parkingScript::isParking = false;
bool parkingScript::FirstParking = false;
namespace {
// The statics outlive any one truck, so their reset is registered with the engine; the constant
// exists just to run that registration during static initialisation.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  parkingScript::isParking = false;
  parkingScript::FirstParking = false;
});

// A kinematic body no longer answers to forces, so the truck holds its place. Nothing in this code
// releases it again.
void Freeze(engine::GameObject* truck) {
  if (!truck) return;
  if (auto* body = truck->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}
}  // namespace

TT_REGISTER(parkingScript, engine::Behaviour, t) {
  t.field("isParking", &parkingScript::isParking)
      .field("FirstParking", &parkingScript::FirstParking)
      .field("FinalParking", &parkingScript::FinalParking)
      .field("parkingImg", &parkingScript::parkingImg)
      .field("reverseParkingObj", &parkingScript::reverseParkingObj)
      .field("ReverseText", &parkingScript::ReverseText)
      .op("NextTask", &parkingScript::NextTask)
      .op("gameComp", &parkingScript::gameComp)
      .op("DeActiveText", &parkingScript::DeActiveText);
}

// Without a bar image this reads 0, so neither task can end.
float parkingScript::Fill() const { return parkingImg ? parkingImg->fillAmount : 0.0f; }

// The clamp lands on exactly 1.0f, which the equality tests in Update and gameComp rely on; bare
// sums of 0.01f could miss it.
void parkingScript::SetFill(float amount) {
  if (parkingImg) parkingImg->fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void parkingScript::Start() {
  FirstParking = false;
  FinalParking = false;
  isParking = false;
  if (gamePlayScript* g = gamePlayScript::instance.Get(); g && g->hitText) {
    g->hitText->text = "0/" + std::to_string(g->hitChances);
  }
}

// An empty bar needs about 100 frames, so roughly 1.7 s at 60 frames per second and twice that at
// 30.
void parkingScript::Update() {
  if (isParking) SetFill(Fill() + kFillPerFrame);
  if (Fill() == 1.0f && FirstParking) {
    isParking = false;
    Invoke("NextTask", kNextTaskDelay);
  }
  if (Fill() == 1.0f && FinalParking) {
    isParking = false;
    Invoke("gameComp", kCompleteDelay);
  }
}

void parkingScript::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("endPosition")) {
    isParking = true;
    FinalParking = true;
    // Clearing the first-spot flag keeps a full bar at the final spot from also scheduling
    // NextTask.
    FirstParking = false;
  } else if (other.CompareTag("startPosition")) {
    if (ReverseText) {
      ReverseText->text = "Park in reverse";
      ReverseText->gameObject().SetActive(true);
    }
    Invoke("DeActiveText", kReverseTextTime);
  }
}

void parkingScript::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("endPosition")) {
    isParking = false;
    FinalParking = false;
    // Emptying the bar also cancels a completion still waiting: gameComp finds it below 1 and
    // returns.
    SetFill(0.0f);
  } else if (other.CompareTag("startPosition")) {
    SetFill(0.0f);
  }
}

void parkingScript::DeActiveText() { mission::SetActive(ReverseText, false); }

void parkingScript::NextTask() {
  Freeze(mission::SelectedTruck());
  isParking = false;
  // The bar must be empty again for the final spot, and this also stops Update from seeing it as
  // full.
  SetFill(0.0f);
  mission::SetActive(reverseParkingObj, false);
  if (gamePlayScript::instance) gamePlayScript::instance->TaskSetter();
}

void parkingScript::gameComp() {
  if (Fill() != 1.0f) return;
  Freeze(mission::SelectedTruck());
  isParking = false;
  mission::SetActive(parkingImg, false);
  if (gamePlayScript::instance) gamePlayScript::instance->ShowGameComplete();
}

}  // namespace game
