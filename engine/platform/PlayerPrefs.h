#pragma once
// The game's view of the preference store of the running engine: read with a default,
// written at once. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

struct PlayerPrefs {
  static int GetInt(std::string_view key, int def = 0) { return engine::PreferenceStore::Of(Engine::current()).GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) { return engine::PreferenceStore::Of(Engine::current()).GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return engine::PreferenceStore::Of(Engine::current()).GetString(key, def);
  }
  static void SetInt(std::string_view key, int v) { engine::PreferenceStore::Of(Engine::current()).SetInt(key, v); }
  static void SetFloat(std::string_view key, float v) { engine::PreferenceStore::Of(Engine::current()).SetFloat(key, v); }
  static void SetString(std::string_view key, std::string_view v) { engine::PreferenceStore::Of(Engine::current()).SetString(key, v); }
  static bool HasKey(std::string_view key) { return engine::PreferenceStore::Of(Engine::current()).HasKey(key); }
  static void Save() { engine::PreferenceStore::Of(Engine::current()).Save(); }

  /// The writes made while it lives are kept together or not at all (a mission's result, a
  /// purchase, a settings save).
  class Batch {
   public:
    Batch() : batch_(engine::PreferenceStore::Of(Engine::current())) {}

   private:
    PreferenceStore::Batch batch_;
  };
};

}  // namespace engine
