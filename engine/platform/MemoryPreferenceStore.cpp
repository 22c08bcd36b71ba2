/*
 * Keeps preferences in an ordered map behind the raw storage operations; the type checks happen in
 * the base class, before these are called.
 */
#include "engine/platform/MemoryPreferenceStore.h"

namespace engine {

std::optional<PrefValue> MemoryPreferenceStore::Load(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryPreferenceStore::Store(std::string_view key, const PrefValue& value) {
  // The map's transparent comparator accepts the string_view as it is, so a std::string is built
  // only for a new key.
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

void MemoryPreferenceStore::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> MemoryPreferenceStore::LoadAll() const {
  return {values_.begin(), values_.end()};
}

}  // namespace engine
