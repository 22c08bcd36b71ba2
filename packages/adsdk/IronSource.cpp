/*
 * Simulates an ad network whose two ad units work differently. The interstitial is loaded by the
 * app and tracked with init, loading and ready flags, while the rewarded video has no ready flag
 * and its availability is computed from the host at each question. Init comes first: without it
 * LoadInterstitial does nothing and the rewarded video is unavailable. Load results and show
 * failures are posted to the host's queue, whereas a shown panel's events are invoked straight
 * from its callbacks. Raise triggers the same events by name, and FillChanged feeds in changes of
 * the host's fill.
 */
#include "packages/adsdk/IronSource.h"

#include "engine/core/Engine.h"

namespace adsdk {

void IronSourceSdk::Init(const std::string& appKey, AdUnit unit) {
  if (appKey.empty()) return;
  if (unit == AdUnit::Interstitial) {
    interInit_ = true;
  } else if (!rewardedInit_) {
    // Set only once, so repeated calls with this unit start no second availability timer.
    rewardedInit_ = true;
    // The SDK tells the app whether a rewarded video is there as soon as it knows.
    host_.After(host_.config().loadDelay, [this] {
      // Reset may have run during the delay; the report is dropped unless the unit is initialised.
      if (rewardedInit_) onRewardedVideoAvailabilityChangedEvent.Invoke(IsRewardedVideoAvailable());
    });
  }
}

void IronSourceSdk::LoadInterstitial() {
  if (!interInit_ || interReady_ || interLoading_) return;
  interLoading_ = true;
  auto answer = [this] {
    // FillChanged may already have finished this load and posted the ready event; the cleared flag
    // stops a second one.
    if (!interLoading_) return;
    interLoading_ = false;
    if (host_.fills(Network::IronSource, Kind::Interstitial)) {
      interReady_ = true;
      Post(&IronSourceSdk::onInterstitialAdReadyEvent);
    } else {
      // The template argument must be spelled out: deduced from the value it would be
      // IronSourceError, which conflicts with the event's const reference. Post captures a copy,
      // so the temporary may end before the event is delivered.
      Post<const IronSourceError&>(&IronSourceSdk::onInterstitialAdLoadFailedEvent, IronSourceError{});
    }
  };
  if (host_.config().loadDelay <= 0 && host_.fills(Network::IronSource, Kind::Interstitial)) {
    answer();
  } else {
    host_.After(host_.config().loadDelay, answer);
  }
}

void IronSourceSdk::ShowInterstitial() {
  if (!interReady_) {
    Post<const IronSourceError&>(&IronSourceSdk::onInterstitialAdShowFailedEvent, IronSourceError{});
    return;
  }
  interReady_ = false;
  host_.ShowPanel(Network::IronSource, Kind::Interstitial,
                  {[this] {
                     onInterstitialAdOpenedEvent.Invoke();
                     onInterstitialAdShowSucceededEvent.Invoke();
                   },
                   nullptr, [this](bool) { onInterstitialAdClosedEvent.Invoke(); }});
}

bool IronSourceSdk::IsRewardedVideoAvailable() const {
  // The showing() test is not limited to this network, so a panel opened by another one also makes
  // the video unavailable.
  return rewardedInit_ && !host_.showing() && host_.fills(Network::IronSource, Kind::Rewarded);
}

void IronSourceSdk::ShowRewardedVideo() {
  if (!IsRewardedVideoAvailable()) {
    Post<const IronSourceError&>(&IronSourceSdk::onRewardedVideoAdShowFailedEvent, IronSourceError{});
    return;
  }
  host_.ShowPanel(Network::IronSource, Kind::Rewarded,
                  {[this] {
                     onRewardedVideoAdOpenedEvent.Invoke();
                     onRewardedVideoAdStartedEvent.Invoke();
                   },
                   [this] {
                     onRewardedVideoAdEndedEvent.Invoke();
                     onRewardedVideoAdRewardedEvent.Invoke(IronSourcePlacement{});
                   },
                   [this](bool) { onRewardedVideoAdClosedEvent.Invoke(); }});
}

void IronSourceSdk::ValidateIntegration() { validated_ = true; }

bool IronSourceSdk::Raise(const std::string& handler, const std::string& text) {
  IronSourceError error;
  if (!text.empty()) error.description = text;
  IronSourcePlacement placement;
  if (!text.empty()) placement.name = text;
  const bool shownHere = host_.showing() && host_.shownNetwork() == Network::IronSource;
  // When this network's own panel is open, it is closed for real and its callback invokes the
  // closed event; posting here too would raise the event twice.
  if ((handler == "InterstitialAdClosedEvent" || handler == "RewardedVideoAdClosedEvent") && shownHere) {
    host_.ClosePanel();
    return true;
  }
  if (handler == "InterstitialAdReadyEvent") {
    interReady_ = true;
    Post(&IronSourceSdk::onInterstitialAdReadyEvent);
  } else if (handler == "InterstitialAdLoadFailedEvent") {
    Post<const IronSourceError&>(&IronSourceSdk::onInterstitialAdLoadFailedEvent, error);
  } else if (handler == "InterstitialAdShowSucceededEvent") {
    Post(&IronSourceSdk::onInterstitialAdShowSucceededEvent);
  } else if (handler == "InterstitialAdShowFailedEvent") {
    Post<const IronSourceError&>(&IronSourceSdk::onInterstitialAdShowFailedEvent, error);
  } else if (handler == "InterstitialAdClickedEvent") {
    Post(&IronSourceSdk::onInterstitialAdClickedEvent);
  } else if (handler == "InterstitialAdOpenedEvent") {
    Post(&IronSourceSdk::onInterstitialAdOpenedEvent);
  } else if (handler == "InterstitialAdClosedEvent") {
    Post(&IronSourceSdk::onInterstitialAdClosedEvent);
  } else if (handler == "RewardedVideoAdOpenedEvent") {
    Post(&IronSourceSdk::onRewardedVideoAdOpenedEvent);
  } else if (handler == "RewardedVideoAdClosedEvent") {
    Post(&IronSourceSdk::onRewardedVideoAdClosedEvent);
  } else if (handler == "RewardedVideoAvailabilityChangedEvent") {
    // Only the exact text "false" means unavailable; an empty text or "False" is passed on as
    // true.
    Post(&IronSourceSdk::onRewardedVideoAvailabilityChangedEvent, text != "false");
  } else if (handler == "RewardedVideoAdStartedEvent") {
    Post(&IronSourceSdk::onRewardedVideoAdStartedEvent);
  } else if (handler == "RewardedVideoAdEndedEvent") {
    Post(&IronSourceSdk::onRewardedVideoAdEndedEvent);
  } else if (handler == "RewardedVideoAdRewardedEvent") {
    // An open panel of this network is completed instead, so the placement named by `text` is used
    // only when there is none.
    if (shownHere) {
      host_.CompleteShown();
      return true;
    }
    Post<const IronSourcePlacement&>(&IronSourceSdk::onRewardedVideoAdRewardedEvent, placement);
  } else if (handler == "RewardedVideoAdShowFailedEvent") {
    Post<const IronSourceError&>(&IronSourceSdk::onRewardedVideoAdShowFailedEvent, error);
  } else {
    return false;
  }
  // Delivers the posted event before returning, which makes Raise immediate although it uses the
  // queue.
  host_.DeliverPending();
  return true;
}

void IronSourceSdk::Reset() {
  interInit_ = rewardedInit_ = interReady_ = interLoading_ = paused_ = validated_ = false;
  for (auto* e : {&onInterstitialAdReadyEvent, &onInterstitialAdShowSucceededEvent, &onInterstitialAdClickedEvent,
                  &onInterstitialAdOpenedEvent, &onInterstitialAdClosedEvent, &onRewardedVideoAdOpenedEvent,
                  &onRewardedVideoAdClosedEvent, &onRewardedVideoAdStartedEvent, &onRewardedVideoAdEndedEvent}) {
    e->RemoveAllListeners();
  }
  // These five carry arguments, so their types differ from Event<> and they cannot join the list
  // above.
  onInterstitialAdLoadFailedEvent.RemoveAllListeners();
  onInterstitialAdShowFailedEvent.RemoveAllListeners();
  onRewardedVideoAvailabilityChangedEvent.RemoveAllListeners();
  onRewardedVideoAdRewardedEvent.RemoveAllListeners();
  onRewardedVideoAdShowFailedEvent.RemoveAllListeners();
}

void IronSourceSdk::FillChanged(Kind kind, bool fills) {
  if (kind == Kind::Interstitial) {
    if (!fills) {
      interReady_ = false;
    } else if ((interLoading_ || interInit_) && !interReady_) {
      interLoading_ = false;
      interReady_ = true;
      Post(&IronSourceSdk::onInterstitialAdReadyEvent);
    }
  } else if (rewardedInit_) {
    Post(&IronSourceSdk::onRewardedVideoAvailabilityChangedEvent, fills);
  }
}

}  // namespace adsdk
