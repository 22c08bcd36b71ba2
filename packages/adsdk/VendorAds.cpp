/*
 * Simulates an ad service whose zones refill by time instead of by load calls. The end of
 * initialisation and the end of each show move readyAt_ forward, and IsReady compares it with the
 * host's clock. Show keeps the caller's callback in pending_, and either the panel's close
 * callback or Finish takes it out and gives it the result once.
 */
#include "packages/adsdk/VendorAds.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace adsdk {

Kind VendorSdk::KindOf(const std::string& zoneId) {
  return zoneId == "rewardedVideo" ? Kind::Rewarded : Kind::Interstitial;
}

bool VendorSdk::isSupported() const {
  engine::Engine* e = host_.engine();
  if (!e) return false;
  const engine::Device* device = engine::Platform::Of(*e).device;
  return device && device->isMobilePlatform();
}

void VendorSdk::Initialize(const std::string& gameId, bool testMode) {
  if (initialized_ || initializing_ || gameId.empty()) return;
  initializing_ = true;
  testMode_ = testMode;
  // With a load delay of 2 the service is initialised after 0.5 seconds and ready at 2.5; with 0
  // both happen together.
  host_.After(host_.config().loadDelay > 0 ? kInitSeconds : 0.0, [this] {
    initializing_ = false;
    initialized_ = true;
    readyAt_ = host_.now() + host_.config().loadDelay;
  });
}

bool VendorSdk::IsReady(const std::string& zoneId) const {
  // The small tolerance absorbs floating-point rounding in the sums behind readyAt_ and the clock.
  return initialized_ && !showing_ && host_.fills(Network::Vendor, KindOf(zoneId)) && host_.now() >= readyAt_ - 1e-9;
}

void VendorSdk::Show(const std::string& zoneId, ShowOptions options) {
  const std::string zone = zoneId.empty() ? kDefaultZone : zoneId;
  auto callback = std::move(options.resultCallback);
  if (!IsReady(zone)) {
    if (callback) host_.Post([callback] { callback(ShowResult::Failed); });
    return;
  }
  showing_ = true;
  pending_ = callback;
  const bool rewarded = KindOf(zone) == Kind::Rewarded;
  host_.ShowPanel(Network::Vendor, KindOf(zone),
                  {nullptr, nullptr, [this, rewarded](bool completed) {
                     if (!showing_) return;
                     showing_ = false;
                     readyAt_ = host_.now() + host_.config().loadDelay;
                     // pending_ is emptied before the callback runs, so a Show made inside it can
                     // store its own.
                     auto cb = std::move(pending_);
                     pending_ = nullptr;
                     // A rewarded zone closed before its end is skipped; an interstitial
                     // video closed by the player has been seen.
                     const ShowResult result = completed || !rewarded ? ShowResult::Finished : ShowResult::Skipped;
                     if (cb) cb(result);
                   }});
}

bool VendorSdk::Finish(ShowResult result) {
  if (!showing_ || !pending_) return false;
  auto cb = std::move(pending_);
  pending_ = nullptr;
  // Cleared before ClosePanel, so the panel's close callback returns early and the result is not
  // given twice.
  showing_ = false;
  readyAt_ = host_.now() + host_.config().loadDelay;
  if (host_.showing() && host_.shownNetwork() == Network::Vendor) host_.ClosePanel();
  host_.Post([cb, result] { cb(result); });
  host_.DeliverPending();
  return true;
}

void VendorSdk::Reset() {
  initialized_ = initializing_ = testMode_ = showing_ = false;
  readyAt_ = 0;
  pending_ = nullptr;
}

}  // namespace adsdk
