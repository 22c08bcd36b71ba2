/*
 * Turns the stored `SelectedCar` preference into one active truck and publishes the result through
 * statics. Awake does all the work: it reads the index, checks it against `playerCars`, repairs
 * the preference if needed, activates the truck and then sets `selectedCar` and `defaultVehicle`.
 * Code that reads those two statics must run after this Awake.
 */
#include "game/mission/vehicleManagerScript.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "game/shell/PrefKeys.h"

namespace game {

engine::Ref<vehicleManagerScript> vehicleManagerScript::instance;
engine::Ref<engine::GameObject> vehicleManagerScript::selectedCar;
int vehicleManagerScript::defaultVehicle = 0;
namespace {
// Statics outlive the scene's objects, so they are cleared through the engine's static reset.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  vehicleManagerScript::instance = nullptr;
  vehicleManagerScript::selectedCar = nullptr;
  vehicleManagerScript::defaultVehicle = 0;
});
}

TT_REGISTER(vehicleManagerScript, engine::Behaviour, t) {
  t.field("instance", &vehicleManagerScript::instance)
      .field("selectedCar", &vehicleManagerScript::selectedCar)
      .field("defaultVehicle", &vehicleManagerScript::defaultVehicle)
      .field("playerCars", &vehicleManagerScript::playerCars);
}

void vehicleManagerScript::Awake() {
  if (!instance) instance = this;
  const int stored = engine::PlayerPrefs::GetInt(keys::SelectedCar, 0);
  int index = stored;
  const int count = static_cast<int>(playerCars.size());
  // The range test must come before the element test, which would otherwise index outside the
  // vector. With three trucks, a stored 3 or -1 becomes 0, and so does an index whose slot is
  // empty.
  if (index < 0 || index >= count || !playerCars[static_cast<std::size_t>(index)]) {
    index = 0;
    engine::Engine::current().logger().Warning("SelectedCar " + std::to_string(stored) +
                                               " names no truck; driving truck 0");
    engine::PlayerPrefs::SetInt(keys::SelectedCar, index);
  }
  // An empty list leaves `selectedCar` null while `defaultVehicle` is still 0.
  engine::GameObject* truck = count > 0 ? playerCars[static_cast<std::size_t>(index)].Get() : nullptr;
  if (truck) truck->SetActive(true);
  selectedCar = truck;
  defaultVehicle = index;
}

}  // namespace game
