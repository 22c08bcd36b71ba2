#pragma once
// The game's view of the preference store of the running engine: read with a default,
// written at once. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

struct PlayerPrefs {
  static int GetInt(std::string_view key, int def = 0) { return Engine::current().prefs().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) { return Engine::current().prefs().GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Engine::current().prefs().GetString(key, def);
  }
  static void SetInt(std::string_view key, int v) { Engine::current().prefs().SetInt(key, v); }
  static void SetFloat(std::string_view key, float v) { Engine::current().prefs().SetFloat(key, v); }
  static void SetString(std::string_view key, std::string_view v) { Engine::current().prefs().SetString(key, v); }
  static bool HasKey(std::string_view key) { return Engine::current().prefs().HasKey(key); }
  static void Save() { Engine::current().prefs().Save(); }
};

}  // namespace engine
