/*
 * Holds the static state of the three one-app members and the opening and closing of the
 * fullscreen window. Each class has its own flag, shared by all its handlers, so an update check
 * by one member does not hold back another's.
 */
#include "promo/IconPromoMembers.h"

#include "engine/core/Statics.h"

namespace Kestrel::SelfCrossPromo {

bool SelfCrossPromotionHandler::_updatesChecked = false;
bool FullscreenCrossPromotionHandler::_updatesChecked = false;
bool NativeAdsHandler::_updatesChecked = false;
namespace {
// Exists only for the effect of its initialisation, which registers the reset. A new member's flag
// must be added here too, or it stays true after a reset and FinishUpdate skips the check.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] {
  SelfCrossPromotionHandler::_updatesChecked = false;
  FullscreenCrossPromotionHandler::_updatesChecked = false;
  NativeAdsHandler::_updatesChecked = false;
});
}

TT_REGISTER(SelfCrossPromotionHandler, IconPromoHandler, t) {
  t.field("_updatesChecked", &SelfCrossPromotionHandler::_updatesChecked)
      .field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
      .field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow);
}

TT_REGISTER(FullscreenCrossPromotionHandler, IconPromoHandler, t) {
  t.field("_updatesChecked", &FullscreenCrossPromotionHandler::_updatesChecked)
      .field("PromoWindow", &FullscreenCrossPromotionHandler::PromoWindow)
      .op("OpenPromotion", &FullscreenCrossPromotionHandler::OpenPromotion)
      .op("CloseFullscreenCrosspormotion", &FullscreenCrossPromotionHandler::CloseFullscreenCrosspormotion);
}

TT_REGISTER(NativeAdsHandler, IconPromoHandler, t) {
  t.field("_updatesChecked", &NativeAdsHandler::_updatesChecked);
}

void FullscreenCrossPromotionHandler::OpenPromotion() {
  if (PromoWindow) PromoWindow->SetActive(true);
}

void FullscreenCrossPromotionHandler::CloseFullscreenCrosspormotion() {
  Invoke("Close", kCloseDelay, [this] { Close(); });
}

void FullscreenCrossPromotionHandler::Close() {
  // Runs 0.55 s after the request, so the window is tested now rather than when closing was asked
  // for.
  if (PromoWindow) PromoWindow->SetActive(false);
}

}  // namespace Kestrel::SelfCrossPromo
