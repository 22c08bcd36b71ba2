/*
 * Reads the stored level and truck numbers afresh on each call and resolves the truck through the
 * vehicle manager's list, giving nullptr without a manager or a matching entry.
 */
#include "game/mission/MissionLookup.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/mission/vehicleManagerScript.h"
#include "game/shell/PrefKeys.h"

namespace game::mission {

int StoredLevel() { return engine::PlayerPrefs::GetInt(keys::CurrentLevel); }

int StoredTruck() { return engine::PlayerPrefs::GetInt(keys::SelectedCar, 0); }

engine::GameObject* SelectedTruck() {
  if (!vehicleManagerScript::instance) return nullptr;
  return EntryAt(vehicleManagerScript::instance->playerCars, StoredTruck(), "playerCars");
}

}  // namespace game::mission
