#pragma once
// The driven trucks' exhaust, dust, skid marks and impact sparks.

#include "engine/core/GameObject.h"

namespace scenes::mission {

/// Puts vehicle::TruckEffects on `truck` (its root, beside the controller) and the sparks of
/// hits on `body`, the object whose collider meets the obstacles ("Hardle").
void AddTruckEffects(engine::GameObject& truck, engine::GameObject& body);

}  // namespace scenes::mission
