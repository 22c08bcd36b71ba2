#pragma once
// Stand-in for the engine vendor's ad service: initialisation with a game id (it reports
// itself initialised a moment later), placement zones that the service keeps filled on its
// own ("video": a skippable interstitial video; "rewardedVideo"; the empty zone id is the
// default zone, "video"), and a show whose result comes later through a callback.

#include <functional>
#include <string>

#include "packages/adsdk/AdSdk.h"

namespace adsdk {

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class VendorSdk {
 public:
  static constexpr const char* kDefaultZone = "video";
  /// Seconds from `Initialize` until the service reports itself initialised (at the next
  /// delivery point when loads answer at once).
  static constexpr double kInitSeconds = 0.5;

  explicit VendorSdk(AdSdk& host) : host_(host) {}

  /// Supported on the phone platforms only.
  bool isSupported() const;
  bool isInitialized() const { return initialized_; }
  bool isShowing() const { return showing_; }
  void Initialize(const std::string& gameId, bool testMode);
  bool testMode() const { return testMode_; }
  bool IsReady() const { return IsReady(""); }
  /// True when the zone has an ad: initialised, the zone's kind fills, and the load delay
  /// since start-up or the last show has passed.
  bool IsReady(const std::string& zoneId) const;
  /// Shows the zone's ad; the result callback follows when it ends (at once with `Failed`
  /// when the zone is not ready).
  void Show(const std::string& zoneId, ShowOptions options);

  /// Ends the ad on screen with `result`, as a scenario's event does: the last show's
  /// result callback runs now. False when no show has a result to give.
  bool Finish(ShowResult result);

  void Reset();

 private:
  static Kind KindOf(const std::string& zoneId);
  AdSdk& host_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool testMode_ = false;
  bool showing_ = false;
  double readyAt_ = 0;
  std::function<void(ShowResult)> pending_;  // the result callback of the show on screen
};

}  // namespace adsdk
