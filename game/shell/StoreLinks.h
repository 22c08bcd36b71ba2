#pragma once
// The store addresses the menus open, and the app settings that hold them. Every address is a
// setting (engine::Settings) so that a build or a run can point it elsewhere; this is the one
// place that names their keys and defaults. Main thread only.

#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace game::store {

/// The store's app-page address; an app's identifier is appended to it.
inline constexpr std::string_view kAppPageKey = "storeAppPagePrefix";
/// The store's page that lists the makers' other apps (the more-games button).
inline constexpr std::string_view kDeveloperPageKey = "storeDeveloperPage";
/// The privacy policy shown from the main menu's privacy notice.
inline constexpr std::string_view kPrivacyPolicyKey = "privacyPolicyUrl";
/// Identifiers of the three other apps linked from the in-mission settings (1, 2, 3).
inline constexpr std::string_view kMoreAppKeys[] = {"moreAppId1", "moreAppId2", "moreAppId3"};
/// This app's own identifier (defined by the app itself).
inline constexpr std::string_view kIdentifierKey = "identifier";

/// Defines the keys above (except the app's own identifier) with their defaults.
void DefineStoreSettings(engine::Settings& settings);

/// The store page of the app `identifier`: the app-page address followed by it.
std::string AppPage(std::string_view identifier);
/// This app's own store page.
std::string OwnAppPage();
/// The value of setting `key` of the running engine ("" when there is none).
std::string Setting(std::string_view key);
/// Asks the platform to open `url`; false (logged) when there is no opener or it refused.
bool Open(std::string_view url);

}  // namespace game::store
