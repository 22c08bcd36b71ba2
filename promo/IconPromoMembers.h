#pragma once
// The three members that show one app with its icon: the icon page, the fullscreen window and
// the native-ads panel. Each keeps its own cache files and its own once-per-process update
// flag; everything else is IconPromoHandler.

#include "engine/core/GameObject.h"
#include "promo/IconPromoHandler.h"
#include "promo/IconPromoUtils.h"

namespace Kestrel::SelfCrossPromo {

inline constexpr IconPromoFiles kSelfCrossPromoFiles{"SelfCrossPromo: ", "Kestrel_SelfCrossPromo.json",
                                                     "SelfCrossPromo_", ".png"};
inline constexpr IconPromoFiles kFullscreenCrossPromoFiles{"SelfCrossPromo: ", "FullscreenCrossPromo.json",
                                                           "FullscreenCrossPromotion", ".png"};
inline constexpr IconPromoFiles kNativeAdsFiles{"NativeAds: ", "Kestrel_NativeAds.json", "NativeAds_", ".png"};

using SelfCrossPromoUtils = IconPromoUtils<kSelfCrossPromoFiles>;
using FullscreenCrossPromoUtils = IconPromoUtils<kFullscreenCrossPromoFiles>;

/// The icon page: one app's icon and a button to its store page, inside a screen.
class SelfCrossPromotionHandler : public IconPromoHandler {
  TT_TYPE(SelfCrossPromotionHandler)
 public:
  static bool _updatesChecked;
  engine::Ref<engine::Button> OkBtn;            // held for the scene; the handler never uses it
  engine::Ref<engine::GameObject> PromoWindow;  // held for the scene; the handler never uses it

  static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view text) {
    return ParseWithLog(text, kSelfCrossPromoFiles.logPrefix);
  }

 protected:
  const IconPromoFiles& files() const override { return kSelfCrossPromoFiles; }
  bool& updatesChecked() override { return _updatesChecked; }
};

/// The fullscreen window: filled like the icon page from its own descriptor, opened through
/// AdsLoader and closed 0.55 s (game time) after its close control.
class FullscreenCrossPromotionHandler : public IconPromoHandler {
  TT_TYPE(FullscreenCrossPromotionHandler)
 public:
  static bool _updatesChecked;
  engine::Ref<engine::GameObject> PromoWindow;  // set in the scene: the window opened and closed

  static constexpr float kCloseDelay = 0.55f;

  /// Shows `PromoWindow` at once.
  void OpenPromotion();
  /// Hides `PromoWindow` kCloseDelay seconds of game time later (each call schedules one).
  void CloseFullscreenCrosspormotion();

  static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view text) {
    return ParseWithLog(text, kFullscreenCrossPromoFiles.logPrefix);
  }

 protected:
  const IconPromoFiles& files() const override { return kFullscreenCrossPromoFiles; }
  bool& updatesChecked() override { return _updatesChecked; }

 private:
  void Close();
};

/// The native-ads panel: one image of a random app with a play button to its store page.
class NativeAdsHandler : public IconPromoHandler {
  TT_TYPE(NativeAdsHandler)
 public:
  static bool _updatesChecked;

  /// The accept step under this member's own name.
  engine::Routine updateNativeAds(std::string responseJson) { return updateMoreAppsPage(std::move(responseJson)); }
  static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view text) {
    return ParseWithLog(text, kNativeAdsFiles.logPrefix);
  }

 protected:
  const IconPromoFiles& files() const override { return kNativeAdsFiles; }
  bool& updatesChecked() override { return _updatesChecked; }
};

}  // namespace Kestrel::SelfCrossPromo
