#pragma once
// The sounds a mission truck makes as it drives and works: its engine, tyres and reverse
// beeper (TruckSounds) and its crane's motor (CraneHum), each on a looping source of its own.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "scenes/mission/GamePlayParts.h"

namespace scenes::mission {

/// Adds the sound object to `truck` (a child "TruckSounds" with the sources), driven by the
/// truck's VehicleController and the crane levers of `parts`.
void AttachTruckSounds(engine::Scene& scene, engine::GameObject& truck, MissionParts& parts);

}  // namespace scenes::mission
