/*
 * Runs what the simulated ad networks share: their fill, timers, callback queue, the full-screen
 * ad panel and the AdMob banner strip. `Attach` ties it to an engine and hooks two frame stages.
 * After input, due timers run, a rewarded ad may complete and the queued callbacks are delivered;
 * after the late updates the strip is matched to the banner view. A network opens the panel with
 * `ShowPanel`, and opening, completing and closing it post the network's handlers to that same
 * queue.
 */
#include "packages/adsdk/AdSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "packages/adsdk/AdMob.h"
#include "packages/adsdk/AppLovin.h"
#include "packages/adsdk/IronSource.h"
#include "packages/adsdk/VendorAds.h"

namespace adsdk {

std::string_view DisplayName(Network network) {
  switch (network) {
    case Network::AdMob:
      return "AdMob";
    case Network::AppLovin:
      return "AppLovin";
    case Network::Vendor:
      return "Vendor Ads";
    case Network::IronSource:
      return "ironSource";
  }
  return "";
}

// The match is exact and case-sensitive, so the forms `DisplayName` returns, such as "AdMob", give
// no network here.
std::optional<Network> ParseNetwork(std::string_view name) {
  if (name == "admob") return Network::AdMob;
  if (name == "applovin") return Network::AppLovin;
  if (name == "vendor") return Network::Vendor;
  if (name == "ironsource") return Network::IronSource;
  return std::nullopt;
}

// The ad on screen. `shown_` holds one from `ShowPanel` to `ClosePanel`, and a null `shown_` means
// that no ad is up.
struct AdSdk::Shown {
  Network network;
  Kind kind;
  ShowHandlers handlers;
  // In seconds of `now()`; the countdown and the timed reward are both measured from it.
  double startedAt = 0;
  // Set once by `CompleteShown`; it becomes the `completed` flag at closing unless the caller
  // overrides it.
  bool watched = false;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> countdown;
};

AdSdk::AdSdk()
    : admob_(std::make_unique<AdMobSdk>(*this)),
      applovin_(std::make_unique<AppLovinSdk>(*this)),
      vendor_(std::make_unique<VendorSdk>(*this)),
      ironsource_(std::make_unique<IronSourceSdk>(*this)) {}

// Defined here because the header only forward-declares `Shown` and the network classes, and
// `unique_ptr` needs complete types to delete them.
AdSdk::~AdSdk() = default;

void AdSdk::Attach(engine::Engine& engine) {
  engine_ = &engine;
  // Callbacks and timers of an earlier run may refer to objects of that run, so they are dropped
  // before the new engine's frames can deliver them.
  queue_.clear();
  timers_.clear();
  // Unlike `ClosePanel`, this posts no closed event.
  shown_.reset();
  asked_ = {};
  askedLog_.clear();
  admob_->Reset();
  applovin_->Reset();
  vendor_->Reset();
  ironsource_->Reset();
  engine.AttachUnowned(*this);
  // The delivery point: after this frame's input, before the behaviours' Update.
  engine.AddHook(engine::FrameStage::AfterInput, [this] { DeliveryPoint(); });
  // The banner strip follows the banner view before the frame's layout and drawing.
  bannerStrip_ = nullptr;
  engine.AddHook(engine::FrameStage::AfterLateUpdate, [this] { SyncBannerStrip(); });
}

AdSdk* AdSdk::Of(const engine::Engine& engine) { return engine.Find<AdSdk>(); }

void AdSdk::SetFill(Network network, Kind kind, bool fills) {
  auto& slot = fill_[static_cast<int>(network)][static_cast<int>(kind)];
  // Networks hear about changes only: setting the same value twice raises no second loaded event.
  if (slot == fills) return;
  slot = fills;
  // Before the first `Attach` the value is just stored, and later loads read it through `fills`.
  if (!engine_) return;
  switch (network) {
    case Network::AdMob:
      admob_->FillChanged(kind, fills);
      break;
    case Network::AppLovin:
      applovin_->FillChanged(kind, fills);
      break;
    case Network::Vendor:
      break;  // the vendor's zones read the fill when asked
    case Network::IronSource:
      ironsource_->FillChanged(kind, fills);
      break;
  }
}

bool AdSdk::fills(Network network, Kind kind) const { return fill_[static_cast<int>(network)][static_cast<int>(kind)]; }

void AdSdk::NoteShowRequest(Network network, Kind kind) {
  ++asked_[static_cast<int>(network)][static_cast<int>(kind)];
  askedLog_.emplace_back(network, kind);
}

int AdSdk::showRequests(Network network, Kind kind) const {
  return asked_[static_cast<int>(network)][static_cast<int>(kind)];
}

void AdSdk::Post(std::function<void()> callback) { queue_.push_back(std::move(callback)); }

void AdSdk::After(double delay, std::function<void()> fn) {
  // Stores an absolute time: at 10 s, a delay of 1.5 gives 11.5. A negative delay counts as 0, and
  // even then the function waits for a delivery point.
  timers_.push_back({now() + std::max(0.0, delay), std::move(fn)});
}

double AdSdk::now() const { return engine_ ? engine_->time().realtimeSinceStartup() : 0.0; }

void AdSdk::DeliverPending() {
  // Callbacks may post more; those wait for the next delivery point.
  std::vector<std::function<void()>> batch;
  // If the batch is A and B and A posts C, then B still runs and C stays in `queue_`. When a
  // callback itself calls `DeliverPending`, as `ClosePanel` does, C is delivered inside that
  // callback, ahead of B.
  batch.swap(queue_);
  for (auto& fn : batch) {
    if (engine_) {
      engine_->logger().Guard("ad SDK callback", fn);
    } else {
      fn();
    }
  }
}

// Timers come first and the queue last, so an event that a timer posts still goes out in the same
// frame.
void AdSdk::DeliveryPoint() {
  const double t = now();
  // Due timers are moved out before any of them runs, because a timer may call `After` and grow
  // `timers_` during the loop. A timer added that way waits for the next delivery point. Timers
  // due together run in the order they were added, not by due time.
  std::vector<Timer> due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->at <= t + 1e-9) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& timer : due) timer.fn();
  if (shown_) {
    const double elapsed = t - shown_->startedAt;
    // A `rewardAfter` of 0 switches the timed reward off. With 5 and a start at 10 s, the ad
    // completes at the first delivery point from 15 s on.
    if (config_.rewardAfter > 0 && shown_->kind == Kind::Rewarded && !shown_->watched &&
        elapsed >= config_.rewardAfter - 1e-9) {
      CompleteShown();
    }
  }
  // Comes after the completion so the label changes in the same frame. A listener may have closed
  // the ad by then, which is why `UpdateCountdown` checks `shown_` again.
  UpdateCountdown();
  DeliverPending();
}

// Only writes the label: reaching zero neither closes the ad nor pays the reward.
void AdSdk::UpdateCountdown() {
  if (!shown_ || !shown_->countdown) return;
  const double left = std::max(0.0, config_.countdown - (now() - shown_->startedAt));
  // Rounds up, so 3.2 s into a countdown of 5 the remaining 1.8 reads as 2. The small subtraction
  // keeps a rounding error just above 3 from showing as 4.
  const int secs = static_cast<int>(std::ceil(left - 1e-9));
  if (shown_->kind == Kind::Rewarded) {
    shown_->countdown->text =
        shown_->watched ? "Reward earned - close the ad" : "Reward in " + std::to_string(secs) + " s";
  } else {
    shown_->countdown->text = secs > 0 ? "Ad ends in " + std::to_string(secs) + " s" : "Ad finished - close it";
  }
}

bool AdSdk::ShowPanel(Network network, Kind kind, ShowHandlers handlers) {
  // A refused request leaves the ad on screen untouched, and none of the handlers passed in will
  // run.
  if (shown_ || !engine_) return false;
  shown_ = std::make_unique<Shown>();
  shown_->network = network;
  shown_->kind = kind;
  shown_->handlers = std::move(handlers);
  shown_->startedAt = now();
  // Needs `shown_` and `startedAt` in place, because building ends with `UpdateCountdown`, which
  // reads both.
  BuildPanel(*shown_);
  if (shown_->handlers.opened) Post(shown_->handlers.opened);
  return true;
}

void AdSdk::CompleteShown() {
  if (!shown_ || shown_->watched) return;
  // Set before the handlers are delivered, so a listener that leads back here finds the ad already
  // watched and the reward is not paid twice. The panel stays up until it is closed.
  shown_->watched = true;
  if (shown_->handlers.watched) Post(shown_->handlers.watched);
  DeliverPending();
}

void AdSdk::ClosePanel(std::optional<bool> completed) {
  if (!shown_) return;
  // Taking the ad out first means `showing()` is already false when the closed handler runs, so
  // that handler can open the next ad.
  std::unique_ptr<Shown> done = std::move(shown_);
  // The override changes only the flag given to `closed`: `ClosePanel(true)` on an unwatched ad
  // reports true but does not run the `watched` handler.
  const bool watched = completed.value_or(done->watched);
  if (done->panel) engine::Destroy(done->panel.Get());
  if (done->handlers.closed) {
    // Copied into the queued callback, because `done` is destroyed when this function returns.
    auto closed = done->handlers.closed;
    Post([closed, watched] { closed(watched); });
  }
  DeliverPending();
}

std::optional<Network> AdSdk::shownNetwork() const {
  if (!shown_) return std::nullopt;
  return shown_->network;
}

engine::GameObject* AdSdk::panel() const { return shown_ && shown_->panel ? shown_->panel.Get() : nullptr; }

namespace {

engine::GameObject& Element(engine::Scene& scene, engine::Transform& parent, const char* name, glm::vec2 anchor,
                            glm::vec2 pos, glm::vec2 size) {
  engine::GameObject& o = scene.CreateUIObject(name, &parent);
  o.GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
  return o;
}

// Anchored at the parent's centre, so `pos` is an offset from the middle of the parent.
engine::Text& Words(engine::Scene& scene, engine::Transform& parent, const char* name, std::string text, glm::vec2 pos,
                    glm::vec2 size, int fontSize, engine::Color color, bool bold) {
  engine::GameObject& o = Element(scene, parent, name, {0.5f, 0.5f}, pos, size);
  auto& t = o.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

}  // namespace

// Returns the canvas object that holds the strip, and nullptr while it is hidden; the coloured bar
// is its first child.
engine::GameObject* AdSdk::bannerStrip() const {
  engine::GameObject* strip = bannerStrip_ ? bannerStrip_.Get() : nullptr;
  return strip && strip->activeSelf() ? strip : nullptr;
}

// Follows the banner view's state each frame instead of listening to its events. The strip is
// built the first time it is needed, then hidden and shown again rather than rebuilt.
void AdSdk::SyncBannerStrip() {
  if (!engine_) return;
  const BannerView* view = admob_->banner();
  const bool up = view && view->visible() && view->loaded();
  if (!up) {
    if (bannerStrip_) bannerStrip_->SetActive(false);
    return;
  }
  if (!bannerStrip_) {
    // In the scene that survives loads, under the full-screen ad panel.
    engine::Scene& scene = engine_->scenes().persistentScene();
    engine::GameObject& root = scene.CreateUIObject("AdMobBanner");
    root.AddComponent<engine::Canvas>().sortingOrder = 29000;
    root.GetComponent<engine::RectTransform>()->Stretch();
    // The zero size is a placeholder; the `Place` call at the end of this function sets the real
    // one in the same pass.
    engine::GameObject& strip = Element(scene, root.transform(), "BannerStrip", {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& face = strip.AddComponent<engine::Image>();
    face.color = {0.97f, 0.97f, 0.95f, 1.0f};
    face.raycastTarget = true;  // a tap on a banner belongs to the banner
    Words(scene, strip.transform(), "Badge", "Ad", {-200, 0}, {60, 40}, 22, {0.95f, 0.65f, 0.10f, 1}, true);
    Words(scene, strip.transform(), "Text", "Test Ad  \u00b7  AdMob banner", {20, 0}, {380, 50}, 24,
          {0.15f, 0.17f, 0.22f, 1}, false);
    bannerStrip_ = &root;
  }
  engine::GameObject& root = *bannerStrip_.Get();
  root.SetActive(true);
  // A 320 x 50 banner becomes 480 x 75, with a half size of 240 x 37.5.
  const glm::vec2 size{view->size().width * kBannerScale, view->size().height * kBannerScale};
  const glm::vec2 half = size * 0.5f;
  glm::vec2 anchor{0.5f, 0.5f}, pos{0, 0};
  // The anchor picks the edge or corner, and the offset moves the strip inward by half its size so
  // that it lies fully on the canvas. For the standard banner, Bottom gives (0, 37.5) and TopLeft
  // gives (240, -37.5).
  switch (view->position()) {
    case AdPosition::Top: anchor = {0.5f, 1}; pos = {0, -half.y}; break;
    case AdPosition::Bottom: anchor = {0.5f, 0}; pos = {0, half.y}; break;
    case AdPosition::TopLeft: anchor = {0, 1}; pos = {half.x, -half.y}; break;
    case AdPosition::TopRight: anchor = {1, 1}; pos = {-half.x, -half.y}; break;
    case AdPosition::BottomLeft: anchor = {0, 0}; pos = {half.x, half.y}; break;
    case AdPosition::BottomRight: anchor = {1, 0}; pos = {-half.x, half.y}; break;
    case AdPosition::Center: break;
  }
  engine::Transform* strip = root.transform().childCount() > 0 ? root.transform().GetChild(0) : nullptr;
  if (strip) strip->gameObject().GetComponent<engine::RectTransform>()->Place(anchor, pos, size);
}

void AdSdk::BuildPanel(Shown& shown) {
  // Over everything else, in the scene that survives loads, so a scene change under the ad
  // keeps it up.
  engine::Scene& scene = engine_->scenes().persistentScene();
  engine::GameObject& root = scene.CreateUIObject("AdPanel:" + std::string(DisplayName(shown.network)));
  root.AddComponent<engine::Canvas>().sortingOrder = 30000;
  root.GetComponent<engine::RectTransform>()->Stretch();
  auto& shade = root.AddComponent<engine::Image>();
  shade.color = {0.06f, 0.07f, 0.10f, 1.0f};
  // The shade covers the whole canvas and takes the taps, so they do not reach the game's own
  // buttons below.
  shade.raycastTarget = true;
  engine::Transform& t = root.transform();

  const bool rewarded = shown.kind == Kind::Rewarded;
  Words(scene, t, "AdBadge", "ADVERTISEMENT", {0, 250}, {600, 40}, 24, {0.75f, 0.78f, 0.85f, 1}, true);
  Words(scene, t, "NetworkName", std::string(DisplayName(shown.network)), {0, 140}, {900, 110}, 80, {1, 1, 1, 1}, true);
  Words(scene, t, "AdKind", rewarded ? "Rewarded video" : "Interstitial", {0, 50}, {700, 50}, 34,
        {0.95f, 0.80f, 0.30f, 1}, false);
  // Starts empty; `UpdateCountdown` at the end of this function fills it, so the first drawn frame
  // already has its text.
  shown.countdown = &Words(scene, t, "Countdown", "", {0, -40}, {900, 60}, 40, {1, 1, 1, 1}, true);

  engine::GameObject& close = Element(scene, t, "AdCloseButton", {0.5f, 0.5f}, {0, -180}, {320, 90});
  auto& face = close.AddComponent<engine::Image>();
  face.color = {0.85f, 0.25f, 0.22f, 1};
  face.cornerRadius = 27;
  auto& button = close.AddComponent<engine::Button>();
  Words(scene, close.transform(), "Text", "CLOSE", {0, 0}, {320, 90}, 38, {1, 1, 1, 1}, true);
  // Passes no override, so the network is told whether the ad had been watched at the moment of
  // the click.
  button.onClick.AddListener([this] { ClosePanel(); });
  // Keeping the root lets `ClosePanel` remove the whole panel by destroying one object.
  shown.panel = &root;
  UpdateCountdown();
}

}  // namespace adsdk
