/*
 * Simulates AdMob's ad objects on top of the shared `AdSdk` host. A load is answered at once or
 * from a host timer; the answer reads the network's fill, sets `loaded_` and raises the loaded or
 * failed event. Showing an interstitial or rewarded video spends the loaded ad and gives the
 * host's panel the callbacks that raise the later events. Interstitials and banners are registered
 * with `AdMobSdk` while they live, so a delayed callback can look its object up before touching
 * it. `Raise` fires the same events by name, and `FillChanged` adjusts what is loaded when the
 * fill is switched.
 */
#include "packages/adsdk/AdMob.h"

#include <algorithm>

namespace adsdk {

const AdSize AdSize::Banner{320, 50};

std::string_view PositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "top";
    case AdPosition::Bottom:
      return "bottom";
    case AdPosition::TopLeft:
      return "top-left";
    case AdPosition::TopRight:
      return "top-right";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
    case AdPosition::Center:
      return "center";
  }
  // Reached for a value outside the enumerators, such as one cast from an integer; such a position
  // reads as "bottom".
  return "bottom";
}

namespace {
const char* kNoFill = "No fill";
}

// ---- interstitial ----

InterstitialAd::InterstitialAd(AdMobSdk& sdk, std::string adUnitId) : sdk_(sdk), adUnitId_(std::move(adUnitId)) {
  // Appending keeps creation order, and `interstitial()` returns the front, so the oldest living
  // ad is the one `Raise` reaches.
  sdk_.interstitials_.push_back(this);
}

// Timers and queued callbacks keep raw pointers to this ad. Leaving the list here is what makes
// `Alive` answer false for them.
InterstitialAd::~InterstitialAd() { std::erase(sdk_.interstitials_, this); }

// Each load takes a new generation, and an answer counts only if its number is still current. With
// two loads in a row, the answer numbered 1 finds `generation_` at 2 and is dropped, so one event
// follows instead of two. An answer that finds the ad already loaded raises nothing.
void InterstitialAd::LoadAd(const AdRequest&) {
  const int gen = ++generation_;
  AdMobSdk& sdk = sdk_;
  InterstitialAd* self = this;
  auto answer = [&sdk, self, gen] {
    // This check compares the pointer without following it, so it has to come before any access
    // through `self`.
    if (!sdk.Alive(self)) return;
    InterstitialAd* ad = self;
    if (ad->generation_ != gen || ad->loaded_) return;
    if (sdk.host().fills(Network::AdMob, Kind::Interstitial)) {
      ad->loaded_ = true;
      sdk.Post(ad->OnAdLoaded, {});
    } else {
      sdk.Post(ad->OnAdFailedToLoad, {kNoFill});
    }
  };
  // With no delay and fill available, `IsLoaded()` is already true when `LoadAd` returns. Without
  // fill the answer goes through a timer even at delay 0, and the fill is read again when that
  // timer fires.
  if (sdk.host().config().loadDelay <= 0 && sdk.host().fills(Network::AdMob, Kind::Interstitial)) {
    answer();  // a ready network fills at once; the event still comes later
  } else {
    sdk.host().After(sdk.host().config().loadDelay, answer);
  }
}

void InterstitialAd::Show() {
  if (!loaded_) return;
  // One load pays for one show: a second `Show` does nothing until another load has been answered.
  loaded_ = false;
  AdMobSdk& sdk = sdk_;
  InterstitialAd* self = this;
  // Takes a pointer to member, so the event is looked up inside the ad only after `Alive` has
  // confirmed that the ad still exists.
  auto fire = [&sdk, self](AdEvent InterstitialAd::*event) {
    if (sdk.Alive(self)) (self->*event).Invoke(AdEventArgs{});
  };
  sdk.host().ShowPanel(
      Network::AdMob, Kind::Interstitial,
      {[fire] { fire(&InterstitialAd::OnAdOpening); }, nullptr, [fire](bool) { fire(&InterstitialAd::OnAdClosed); }});
}

// Raising the generation makes a pending answer stale. The ad stays registered, so a later
// `LoadAd` works with a fresh number.
void InterstitialAd::Destroy() {
  loaded_ = false;
  ++generation_;
}

// ---- rewarded video ----

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
  const int gen = ++generation_;
  AdMobSdk& sdk = sdk_;
  // Captures no object pointer and needs no `Alive` check: the rewarded video is a member of
  // `AdMobSdk` and lives exactly as long as it does.
  auto answer = [&sdk, gen] {
    RewardBasedVideoAd& ad = sdk.rewardBasedVideo();
    if (ad.generation_ != gen || ad.loaded_) return;
    if (sdk.host().fills(Network::AdMob, Kind::Rewarded)) {
      ad.loaded_ = true;
      sdk.Post(ad.OnAdLoaded, {});
    } else {
      sdk.Post(ad.OnAdFailedToLoad, {kNoFill});
    }
  };
  if (sdk.host().config().loadDelay <= 0 && sdk.host().fills(Network::AdMob, Kind::Rewarded)) {
    answer();
  } else {
    sdk.host().After(sdk.host().config().loadDelay, answer);
  }
}

void RewardBasedVideoAd::Show() {
  if (!loaded_) return;
  loaded_ = false;
  AdMobSdk& sdk = sdk_;
  // Opening the panel raises two events in a fixed order, opening and then started. The close
  // handler ignores its flag because the reward travels through its own event.
  sdk.host().ShowPanel(Network::AdMob, Kind::Rewarded,
                       {[&sdk] {
                          sdk.rewardBasedVideo().OnAdOpening.Invoke(AdEventArgs{});
                          sdk.rewardBasedVideo().OnAdStarted.Invoke(AdEventArgs{});
                        },
                        [&sdk] { sdk.rewardBasedVideo().OnAdRewarded.Invoke(Reward{}); },
                        [&sdk](bool) { sdk.rewardBasedVideo().OnAdClosed.Invoke(AdEventArgs{}); }});
}

// ---- banner ----

BannerView::BannerView(AdMobSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : sdk_(sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
  sdk_.banners_.push_back(this);
}

BannerView::~BannerView() { std::erase(sdk_.banners_, this); }

void BannerView::LoadAd(const AdRequest&) {
  AdMobSdk& sdk = sdk_;
  BannerView* self = this;
  // A banner load goes through a timer even at delay 0, so `loaded()` does not change inside this
  // call. There is no generation here: two loads give two answers, each with its own event. The
  // events are invoked directly because the timer already runs at the delivery point.
  sdk.host().After(sdk.host().config().loadDelay, [&sdk, self] {
    if (!sdk.Alive(self) || self->destroyed_) return;
    BannerView* b = self;
    // A banner fills when the network fills interstitials: the one display ad it serves.
    if (sdk.host().fills(Network::AdMob, Kind::Interstitial)) {
      b->loaded_ = true;
      (b->OnAdLoaded).Invoke(AdEventArgs{});
    } else {
      (b->OnAdFailedToLoad).Invoke(AdEventArgs{kNoFill});
    }
  });
}

// `destroyed_` is not cleared again, so answers to later loads are dropped and `visible()` stays
// false even after `Show`.
void BannerView::Destroy() {
  destroyed_ = true;
  visible_ = false;
  loaded_ = false;
}

// ---- the SDK ----

void AdMobSdk::Initialize(const std::string& appId) { appId_ = appId.empty() ? "(none)" : appId; }

void AdMobSdk::Post(const AdEvent& event, AdEventArgs args) {
  // The event belongs to an object that may be gone at delivery: find it again then.
  AdMobSdk* self = this;
  const AdEvent* target = &event;
  // Searches the events of all registered ads for the stored address. The target is compared, not
  // read, so the search is valid even after its owner has been deleted.
  auto alive = [self, target] {
    for (InterstitialAd* i : self->interstitials_) {
      for (const AdEvent* e :
           {&i->OnAdLoaded, &i->OnAdFailedToLoad, &i->OnAdOpening, &i->OnAdClosed, &i->OnAdLeavingApplication}) {
        if (e == target) return true;
      }
    }
    for (BannerView* b : self->banners_) {
      for (const AdEvent* e :
           {&b->OnAdLoaded, &b->OnAdFailedToLoad, &b->OnAdOpening, &b->OnAdClosed, &b->OnAdLeavingApplication}) {
        if (e == target) return true;
      }
    }
    RewardBasedVideoAd& r = self->rewarded_;
    for (const AdEvent* e : {&r.OnAdLoaded, &r.OnAdFailedToLoad, &r.OnAdOpening, &r.OnAdStarted, &r.OnAdClosed,
                             &r.OnAdLeavingApplication}) {
      if (e == target) return true;
    }
    return false;
  };
  // The arguments are moved into the callback, because the caller's copy is gone by the time the
  // queue is delivered.
  host_.Post([alive, target, args = std::move(args)] {
    if (alive()) target->Invoke(args);
  });
}

// Listeners run before this returns: the event is posted and the queue delivered at once, which
// also runs whatever was queued earlier, in order. An unknown kind or event name gives false.
bool AdMobSdk::Raise(const std::string& kind, const std::string& event, const std::string& text) {
  AdEventArgs args{text};
  if (kind == "rewarded-video") {
    RewardBasedVideoAd& r = rewarded_;
    if (event == "rewarded") {
      Reward reward;
      reward.Message = text;
      // With an AdMob ad on screen the reward goes through the panel, which marks it as watched
      // and pays at most once. Otherwise the event is posted directly, with `text` as its message.
      if (host_.showing() && host_.shownNetwork() == Network::AdMob) {
        host_.CompleteShown();
      } else {
        host_.Post([&r, reward] { r.OnAdRewarded.Invoke(reward); });
        host_.DeliverPending();
      }
      return true;
    }
    // Closing the panel raises `OnAdClosed` through the panel's own handler, so returning here
    // keeps the event from being raised twice.
    if (event == "closed" && host_.showing() && host_.shownNetwork() == Network::AdMob) {
      host_.ClosePanel();
      return true;
    }
    // Sets the flag whatever the fill says, so a `Show` after a raised "loaded" has an ad to show.
    if (event == "loaded") r.loaded_ = true;
    if (event == "failed" && args.Message.empty()) args.Message = kNoFill;
    const AdEvent* e = event == "loaded"    ? &r.OnAdLoaded
                       : event == "failed"  ? &r.OnAdFailedToLoad
                       : event == "opening" ? &r.OnAdOpening
                       : event == "started" ? &r.OnAdStarted
                       : event == "closed"  ? &r.OnAdClosed
                       : event == "leaving" ? &r.OnAdLeavingApplication
                                            : nullptr;
    if (!e) return false;
    host_.Post([e, args] { e->Invoke(args); });
    host_.DeliverPending();
    return true;
  }
  if (kind == "interstitial" || kind == "banner") {
    // Both kinds list their five events in the same order, so one index serves either: "closed" is
    // 3 for an interstitial and for a banner. "started" and "rewarded" give -1 and return false.
    AdEvent* events[5] = {};
    if (kind == "interstitial") {
      if (!interstitial()) return false;
      if (event == "closed" && host_.showing() && host_.shownNetwork() == Network::AdMob) {
        host_.ClosePanel();
        return true;
      }
      if (event == "loaded") interstitial()->loaded_ = true;
      InterstitialAd& i = *interstitial();
      AdEvent* list[5] = {&i.OnAdLoaded, &i.OnAdFailedToLoad, &i.OnAdOpening, &i.OnAdClosed, &i.OnAdLeavingApplication};
      std::copy(list, list + 5, events);
    } else {
      if (!banner()) return false;
      if (event == "loaded") banner()->loaded_ = true;
      BannerView& b = *banner();
      AdEvent* list[5] = {&b.OnAdLoaded, &b.OnAdFailedToLoad, &b.OnAdOpening, &b.OnAdClosed, &b.OnAdLeavingApplication};
      std::copy(list, list + 5, events);
    }
    if (event == "failed" && args.Message.empty()) args.Message = kNoFill;
    const int index = event == "loaded"    ? 0
                      : event == "failed"  ? 1
                      : event == "opening" ? 2
                      : event == "closed"  ? 3
                      : event == "leaving" ? 4
                                           : -1;
    if (index < 0) return false;
    AdEvent* e = events[index];
    host_.Post([e, args] { e->Invoke(args); });
    host_.DeliverPending();
    return true;
  }
  return false;
}

bool AdMobSdk::Alive(const InterstitialAd* ad) const {
  return std::find(interstitials_.begin(), interstitials_.end(), ad) != interstitials_.end();
}

bool AdMobSdk::Alive(const BannerView* banner) const {
  return std::find(banners_.begin(), banners_.end(), banner) != banners_.end();
}

// The rewarded video outlives a run, so its listeners have to be removed by hand, and the new
// generation drops answers still pending. Clearing `appId_` makes `initialized()` false until
// `Initialize` is called again.
void AdMobSdk::Reset() {
  appId_.clear();
  rewarded_.loaded_ = false;
  ++rewarded_.generation_;
  rewarded_.OnAdLoaded.RemoveAllListeners();
  rewarded_.OnAdFailedToLoad.RemoveAllListeners();
  rewarded_.OnAdOpening.RemoveAllListeners();
  rewarded_.OnAdStarted.RemoveAllListeners();
  rewarded_.OnAdClosed.RemoveAllListeners();
  rewarded_.OnAdLeavingApplication.RemoveAllListeners();
  rewarded_.OnAdRewarded.RemoveAllListeners();
}

void AdMobSdk::FillChanged(Kind kind, bool fills) {
  // A network that starts to fill answers the ad that was asked of it; one that stops drops
  // what it had.
  if (kind == Kind::Interstitial) {
    for (InterstitialAd* ad : interstitials_) {
      // Setting the flag here also silences a load still waiting on its timer: its answer finds
      // `loaded_` true and stops, so `OnAdLoaded` is raised once.
      if (fills && !ad->loaded_) {
        ad->loaded_ = true;
        Post(ad->OnAdLoaded, {});
      } else if (!fills) {
        ad->loaded_ = false;
      }
    }
  }
  // The rewarded video exists from construction, so `initialized()` stands in for the question
  // whether the app uses AdMob yet.
  if (kind == Kind::Rewarded && initialized()) {
    if (fills && !rewarded_.loaded_) {
      rewarded_.loaded_ = true;
      Post(rewarded_.OnAdLoaded, {});
    } else if (!fills) {
      rewarded_.loaded_ = false;
    }
  }
}

}  // namespace adsdk
