#pragma once
// AdMob stand-in: the SDK initialisation, ad requests, the interstitial, the process-wide
// rewarded-video object and the banner view, each with the events the SDK raises. Loads
// answer after the configured delay; every event is delivered later on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "packages/adsdk/AdSdk.h"

namespace adsdk {

/// A request for an ad; built once with no options (no keywords, test devices or targeting).
struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

/// The argument of every event; `Message` is set for a failure. Its text form is the message,
/// or "EventArgs" for an event without one.
struct AdEventArgs {
  std::string Message;
  std::string ToString() const { return Message.empty() ? "EventArgs" : Message; }
};

struct Reward : AdEventArgs {
  double Amount = 10;
  std::string Type = "coins";
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
/// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "center".
std::string_view PositionName(AdPosition position);

struct AdSize {
  int width;
  int height;
  static const AdSize Banner;  // the standard 320 x 50 banner
};

using AdEvent = engine::Event<const AdEventArgs&>;

/// The interstitial of one ad unit.
class InterstitialAd {
 public:
  InterstitialAd(AdMobSdk& sdk, std::string adUnitId);
  ~InterstitialAd();
  /// Starts a load; `OnAdLoaded` or `OnAdFailedToLoad` follows.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  /// Shows the loaded ad (nothing without one); `OnAdOpening` follows, `OnAdClosed` when the
  /// player closes it.
  void Show();
  /// Releases the loaded ad and cancels a pending load.
  void Destroy();

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

 private:
  friend class AdMobSdk;
  AdMobSdk& sdk_;
  std::string adUnitId_;
  bool loaded_ = false;
  int generation_ = 0;  // a load answered after Destroy is dropped
};

/// The SDK's one rewarded-video object.
class RewardBasedVideoAd {
 public:
  explicit RewardBasedVideoAd(AdMobSdk& sdk) : sdk_(sdk) {}
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return loaded_; }
  void Show();

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdClosed, OnAdLeavingApplication;
  engine::Event<const Reward&> OnAdRewarded;

 private:
  friend class AdMobSdk;
  AdMobSdk& sdk_;
  bool loaded_ = false;
  int generation_ = 0;
};

/// A banner of one ad unit at a named position, hidden or shown.
class BannerView {
 public:
  BannerView(AdMobSdk& sdk, std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  void LoadAd(const AdRequest& request);
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  void SetPosition(AdPosition position) { position_ = position; }
  void Destroy();

  bool visible() const { return visible_ && !destroyed_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }

  AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

 private:
  friend class AdMobSdk;
  AdMobSdk& sdk_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
  bool loaded_ = false;
  bool destroyed_ = false;
};

class AdMobSdk {
 public:
  explicit AdMobSdk(AdSdk& host) : host_(host), rewarded_(*this) {}
  /// Initialises the SDK for the app `appId`.
  void Initialize(const std::string& appId);
  bool initialized() const { return !appId_.empty(); }
  RewardBasedVideoAd& rewardBasedVideo() { return rewarded_; }
  /// The first live interstitial and banner made (the ones a scenario's events reach).
  InterstitialAd* interstitial() const { return interstitials_.empty() ? nullptr : interstitials_.front(); }
  BannerView* banner() const { return banners_.empty() ? nullptr : banners_.front(); }
  bool Alive(const InterstitialAd* ad) const;
  bool Alive(const BannerView* banner) const;

  /// Raises a simulated event, by the scenario's names: kind "rewarded-video",
  /// "interstitial" or "banner"; event "loaded", "failed", "opening", "started", "rewarded",
  /// "closed" or "leaving". False when that object has no such event or does not exist.
  bool Raise(const std::string& kind, const std::string& event, const std::string& text);

  void Reset();
  void FillChanged(Kind kind, bool fills);
  AdSdk& host() { return host_; }

 private:
  friend class InterstitialAd;
  friend class RewardBasedVideoAd;
  friend class BannerView;
  void Post(const AdEvent& event, AdEventArgs args);

  AdSdk& host_;
  std::string appId_;
  RewardBasedVideoAd rewarded_;
  std::vector<InterstitialAd*> interstitials_;
  std::vector<BannerView*> banners_;
};

}  // namespace adsdk
