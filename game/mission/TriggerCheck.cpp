/*
 * Sets two static flags of parkingScript when a collider tagged startPosition enters, and on its
 * exit clears them and empties the bar; contacts with other tags leave flags and bar as they are.
 */
#include "game/mission/TriggerCheck.h"

#include "engine/core/PhysicsComponents.h"
#include "game/mission/parkingScript.h"

namespace game {

TT_REGISTER(TriggerCheck, engine::Behaviour, t) { t.field("parkingImg", &TriggerCheck::parkingImg); }

void TriggerCheck::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("startPosition")) return;
  parkingScript::isParking = true;
  parkingScript::FirstParking = true;
}

void TriggerCheck::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("startPosition")) return;
  parkingScript::isParking = false;
  parkingScript::FirstParking = false;
  if (parkingImg) parkingImg->fillAmount = 0.0f;
}

}  // namespace game
