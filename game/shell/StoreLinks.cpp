/*
 * Turns setting keys into store addresses and passes them to the platform's opener.
 * DefineStoreSettings supplies the defaults, and the other functions look values up at each call,
 * so a changed setting takes effect on the next press.
 */
#include "game/shell/StoreLinks.h"

#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Platform.h"

namespace game::store {

void DefineStoreSettings(engine::Settings& settings) {
  // Ends in "id=" because AppPage appends the identifier directly, with no separator.
  settings.Define(kAppPageKey, "https://play.google.com/store/apps/details?id=");
  settings.Define(kDeveloperPageKey, "https://play.google.com/store/apps/developer?id=Roadside+Games");
  settings.Define(kPrivacyPolicyKey, "https://roadside-games.example/privacy-policy");
  settings.Define(kMoreAppKeys[0], "com.roadside.citybusdriver");
  settings.Define(kMoreAppKeys[1], "com.roadside.cargotransport");
  settings.Define(kMoreAppKeys[2], "com.roadside.firetruckrescue");
}

std::string Setting(std::string_view key) {
  const engine::Settings* settings = engine::Platform::Of(engine::Engine::current()).settings;
  return settings ? settings->Get(key) : std::string();
}

std::string AppPage(std::string_view identifier) { return Setting(kAppPageKey) + std::string(identifier); }

// Needs the app's own identifier setting, which DefineStoreSettings does not define.
std::string OwnAppPage() { return AppPage(Setting(kIdentifierKey)); }

bool Open(std::string_view url) {
  engine::UrlOpener* opener = engine::Platform::Of(engine::Engine::current()).urls;
  if (!opener) {
    engine::Engine::current().logger().Warning("No address opener: " + std::string(url));
    return false;
  }
  return opener->Open(url);
}

}  // namespace game::store
