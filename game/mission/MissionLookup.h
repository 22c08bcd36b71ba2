#pragma once
// Safe lookups into the lists that the mission scene sets: per-level lists indexed by level
// number - 1 and the truck list indexed by truck index. Stored keys are outside input, so an
// index outside a list yields nothing and a warning instead of a read past its end.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace game::mission {

/// Entry `index` of `list`, or nullptr when it is empty or the index lies outside the list
/// (then with a warning naming `what`).
template <class T>
T* EntryAt(const std::vector<engine::Ref<T>>& list, int index, std::string_view what) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::log().Warning(std::string(what) + ": no entry " + std::to_string(index) + " among " +
                          std::to_string(list.size()));
    return nullptr;
  }
  return list[static_cast<std::size_t>(index)].Get();
}

/// The entry of level `level` (1-based) of a per-level list.
template <class T>
T* LevelEntry(const std::vector<engine::Ref<T>>& list, int level, std::string_view what) {
  return EntryAt(list, level - 1, what);
}

/// The level number as the mission's own readers read it: `CurrentLevel` with default 0. The
/// mission controller has put a valid level there when the scene was created.
int StoredLevel();

/// The truck index as stored: `SelectedCar` with default 0.
int StoredTruck();

/// The selected truck of the mission (the vehicle manager's `playerCars` entry at
/// `SelectedCar`), or nullptr when there is no such truck.
engine::GameObject* SelectedTruck();

using engine::SetActive;

}  // namespace game::mission
