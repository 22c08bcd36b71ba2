#pragma once
// The app settings of the cross-promotion family: each member's descriptor address, the
// account the general promotion promotes, the ten accounts and AdsLoader's two switches.

#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace Kestrel::SelfCrossPromo {

inline constexpr std::string_view kIconPromoUrlKey = "iconPromoUrl";
inline constexpr std::string_view kFullscreenPromoUrlKey = "fullscreenPromoUrl";
inline constexpr std::string_view kVideoPromoUrlKey = "videoPromoUrl";
inline constexpr std::string_view kNativeAdsUrlKey = "nativeAdsUrl";
inline constexpr std::string_view kMoreAppsUrlKey = "moreAppsUrl";
inline constexpr std::string_view kPromoAccountKey = "promoAccount";
inline constexpr std::string_view kEnableFullscreenPromoKey = "enableFullscreenPromo";
inline constexpr std::string_view kEnableVideoPromoKey = "enableVideoPromo";
inline constexpr int kAccountCount = 10;

/// "promoAccountNUrl", "promoAccountNName" or "promoAccountNPage" for account N.
std::string AccountKey(int account, std::string_view what);

/// Defines every key above with a harmless default.
void DefinePromoSettings(engine::Settings& settings);

/// The value of `key` of the running engine ("" when undefined).
std::string PromoSetting(std::string_view key);
/// "true"/"1" (any case of "true") read as true, anything else false.
bool PromoSwitch(std::string_view key);

}  // namespace Kestrel::SelfCrossPromo
