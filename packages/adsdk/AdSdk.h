#pragma once
// The simulated ad networks of a phone build: AdMob, AppLovin, the engine vendor's ads and
// ironSource, each behind the calls its adapter makes. What they share lives here: the fill
// of each network and kind (scripted, or a setting in the window), the load delay, the queue
// that delivers every SDK callback on the main thread at a frame point (never inside the call
// that caused it), and the full-screen panel of a shown ad.
//
// The app host owns one `AdSdk` for the whole process (so a scenario's fill survives a
// restart) and attaches it to each engine it starts, which resets what a run had loaded.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace adsdk {

enum class Network { AdMob, AppLovin, Vendor, IronSource };
enum class Kind { Interstitial, Rewarded };
inline constexpr int kNetworks = 4;

/// "AdMob", "AppLovin", "Vendor Ads", "ironSource": the name a shown ad carries.
std::string_view DisplayName(Network network);
/// The scenario names "admob", "applovin", "vendor", "ironsource".
std::optional<Network> ParseNetwork(std::string_view name);

struct Config {
  /// Seconds from a load request to its answer (loaded, or failed for want of fill).
  double loadDelay = 0.0;
  /// Seconds after which a shown rewarded ad has been watched to its end and pays; 0: only a
  /// delivered event ends it (headless runs).
  double rewardAfter = 0.0;
  /// Seconds the panel counts down from.
  double countdown = 5.0;
};

class AdMobSdk;
class AppLovinSdk;
class VendorSdk;
class IronSourceSdk;

/// What a network does with the panel it shows: when it opens, when the ad was watched to
/// its end (rewarded ads), and when the player closed it (`completed`: watched to the end).
struct ShowHandlers {
  std::function<void()> opened;
  std::function<void()> watched;
  std::function<void(bool completed)> closed;
};

class AdSdk {
 public:
  AdSdk();
  ~AdSdk();
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  /// Hangs this SDK off `engine` (it must outlive it) and forgets what an earlier run had
  /// loaded, subscribed or shown; fill and configuration stay.
  void Attach(engine::Engine& engine);
  /// The SDK of `engine`, or nullptr when none is attached.
  static AdSdk* Of(const engine::Engine& engine);

  // ---- configuration ----
  void SetConfig(Config config) { config_ = config; }
  const Config& config() const { return config_; }
  /// Whether loads of `kind` at `network` fill. Turning fill on completes pending loads at
  /// once; turning it off drops the ads already loaded.
  void SetFill(Network network, Kind kind, bool fills);
  bool fills(Network network, Kind kind) const;

  // ---- what the app asked ----
  /// An ad moment of `kind` came at `network` (the networks' fill statistics): counted
  /// whether or not an ad was ready.
  void NoteShowRequest(Network network, Kind kind);
  int showRequests(Network network, Kind kind) const;
  /// Every show request of the run, in order.
  const std::vector<std::pair<Network, Kind>>& showRequestLog() const { return askedLog_; }

  // ---- the networks ----
  AdMobSdk& admob() { return *admob_; }
  AppLovinSdk& applovin() { return *applovin_; }
  VendorSdk& vendor() { return *vendor_; }
  IronSourceSdk& ironsource() { return *ironsource_; }

  // ---- used by the networks ----
  /// Queues `callback` for the next delivery point of the frame (after input).
  void Post(std::function<void()> callback);
  /// Runs `fn` once `delay` seconds of real time have passed, at a delivery point.
  void After(double delay, std::function<void()> fn);
  /// Delivers every queued callback now, each guarded.
  void DeliverPending();
  /// The frame's delivery point: due timers, the panel's countdown, then the queued callbacks.
  void DeliveryPoint();
  double now() const;
  engine::Engine* engine() const { return engine_; }

  /// Shows the full-screen panel of an ad of `network`; at most one at a time (false when
  /// one is up). `opened` is posted at once.
  bool ShowPanel(Network network, Kind kind, ShowHandlers handlers);
  /// Ends the ad on screen, as its close button does (`completed` overrides what the
  /// countdown reached when given).
  void ClosePanel(std::optional<bool> completed = std::nullopt);
  /// Marks the ad on screen as watched to its end (its `watched` handler runs now).
  void CompleteShown();
  bool showing() const { return shown_ != nullptr; }
  std::optional<Network> shownNetwork() const;
  /// The panel's object, while an ad is on screen.
  engine::GameObject* panel() const;
  /// The strip that draws AdMob's banner view where the view is, while it is visible and
  /// filled; nullptr otherwise. Brought up to date after every frame's late updates.
  engine::GameObject* bannerStrip() const;
  /// The strip's size on the 1280 x 720 reference canvas: the standard banner at 1.5 scale.
  static constexpr float kBannerScale = 1.5f;
  void SyncBannerStrip();

 private:
  struct Shown;
  struct Timer {
    double at;
    std::function<void()> fn;
  };
  void UpdateCountdown();
  void BuildPanel(Shown& shown);
  engine::Ref<engine::GameObject> bannerStrip_;

  Config config_;
  std::array<std::array<bool, 2>, kNetworks> fill_{};
  std::array<std::array<int, 2>, kNetworks> asked_{};
  std::vector<std::pair<Network, Kind>> askedLog_;
  engine::Engine* engine_ = nullptr;
  std::vector<std::function<void()>> queue_;
  std::vector<Timer> timers_;
  std::unique_ptr<Shown> shown_;
  std::unique_ptr<AdMobSdk> admob_;
  std::unique_ptr<AppLovinSdk> applovin_;
  std::unique_ptr<VendorSdk> vendor_;
  std::unique_ptr<IronSourceSdk> ironsource_;
};

}  // namespace adsdk
