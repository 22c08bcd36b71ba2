#pragma once
// A preference store that lives in memory only: the scripted store of unit tests and of runs
// that must leave nothing on disk. It follows the same type rules as every store (see
// PreferenceStore.h). Main thread only.

#include <map>
#include <string>

#include "engine/platform/PreferenceStore.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;

  /// How many times `Save` was called; lets a test check who asks for a flush.
  int SaveCount() const { return saveCount_; }

 protected:
  std::optional<PrefValue> Load(std::string_view key) const override;
  void Store(std::string_view key, const PrefValue& value) override;
  void Erase(std::string_view key) override;
  std::vector<std::pair<std::string, PrefValue>> LoadAll() const override;
  void Flush() override { ++saveCount_; }

 private:
  std::map<std::string, PrefValue, std::less<>> values_;
  int saveCount_ = 0;
};

}  // namespace engine
