#include "scenes/mission/TruckEffectsKit.h"

#include "packages/vehicle/TruckEffects.h"

namespace scenes::mission {

void AddTruckEffects(engine::GameObject& truck, engine::GameObject& body) {
  auto& effects = truck.AddComponent<vehicle::TruckEffects>();
  // The tailpipe under the frame's right rear corner; the tyres of the chassis' wheels.
  effects.exhaust = {0.85f, 0.55f, -3.1f};
  body.AddComponent<vehicle::ImpactSparks>().effects = &effects;
}

}  // namespace scenes::mission
