/*
 * Registers defaults for the promotion settings and reads them back from the running engine.
 * DefinePromoSettings has to run on a Settings object before its keys can be found there; until
 * then PromoSetting yields an empty string and PromoSwitch yields false.
 */
#include "promo/PromoSettings.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"

namespace Kestrel::SelfCrossPromo {

// AccountKey(3, "Url") gives "promoAccount3Url". Neither argument is checked, so the caller keeps
// the number below kAccountCount.
std::string AccountKey(int account, std::string_view what) {
  return "promoAccount" + std::to_string(account) + std::string(what);
}

void DefinePromoSettings(engine::Settings& settings) {
  // Addresses of a reserved example domain: nothing answers them until a build sets its own.
  settings.Define(kIconPromoUrlKey, "https://promo.example/icon-promo.json");
  settings.Define(kFullscreenPromoUrlKey, "https://promo.example/fullscreen-promo.json");
  settings.Define(kVideoPromoUrlKey, "https://promo.example/video-promo.json");
  settings.Define(kNativeAdsUrlKey, "https://promo.example/native-ads.json");
  settings.Define(kMoreAppsUrlKey, "https://promo.example/more-apps.json");
  settings.Define(kPromoAccountKey, "0");
  // Accounts count from 0 in the keys but from 1 in the names: account 0 has the bare name and
  // account 1 the suffix 2.
  for (int n = 0; n < kAccountCount; ++n) {
    settings.Define(AccountKey(n, "Url"), "https://promo.example/account" + std::to_string(n) + "/promotion.json");
    settings.Define(AccountKey(n, "Name"), n == 0 ? "Roadside Games" : "Roadside Games " + std::to_string(n + 1));
    settings.Define(AccountKey(n, "Page"),
                    "https://play.google.com/store/apps/developer?id=Roadside+Games+" + std::to_string(n + 1));
  }
  settings.Define(kEnableFullscreenPromoKey, "true");
  settings.Define(kEnableVideoPromoKey, "true");
}

std::string PromoSetting(std::string_view key) {
  const engine::Settings* settings = engine::Platform::Of(engine::Engine::current()).settings;
  // IsDefined is asked first, so an unknown key never reaches Get.
  return settings && settings->IsDefined(key) ? settings->Get(key) : std::string();
}

bool PromoSwitch(std::string_view key) {
  std::string v = PromoSetting(key);
  // The cast to unsigned char is needed because tolower is undefined for negative values. The
  // whole text must match: "TRUE" passes, while "yes" or "true " with a trailing space does not.
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "true" || v == "1";
}

}  // namespace Kestrel::SelfCrossPromo
