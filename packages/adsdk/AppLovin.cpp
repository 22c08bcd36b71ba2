/*
 * Simulates one ad network on top of a shared host that knows which ads fill, runs timers and
 * shows the panel. A load sets a loading flag and then, on success, a ready flag; a show consumes
 * the ready flag, so another show needs a new load or fill. Load results go through Send, which
 * queues them in the host, while panel callbacks call Deliver directly. Both end at the scene
 * object named by listener_, looked up at delivery time; without an engine, a name or a matching
 * object the message is dropped.
 */
#include "packages/adsdk/AppLovin.h"

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Value.h"

namespace adsdk {

void AppLovinSdk::PreloadInterstitial() {
  if (interReady_ || interLoading_) return;
  interLoading_ = true;
  auto answer = [this] {
    // Reset or FillChanged may have cleared the flag while the timer ran; the late answer then
    // does nothing, so no second LOADEDINTER follows.
    if (!interLoading_) return;
    interLoading_ = false;
    interReady_ = host_.fills(Network::AppLovin, Kind::Interstitial);
    Send(interReady_ ? "LOADEDINTER" : "LOADINTERFAILED");
  };
  // Only a load that can succeed is answered inside the call, so the ready flag is set on return;
  // with no fill, even a zero delay goes through After.
  if (host_.config().loadDelay <= 0 && host_.fills(Network::AppLovin, Kind::Interstitial)) {
    answer();
  } else {
    host_.After(host_.config().loadDelay, answer);
  }
}

void AppLovinSdk::LoadRewardedInterstitial() {
  if (rewardedReady_ || rewardedLoading_) return;
  rewardedLoading_ = true;
  auto answer = [this] {
    if (!rewardedLoading_) return;
    rewardedLoading_ = false;
    rewardedReady_ = host_.fills(Network::AppLovin, Kind::Rewarded);
    Send(rewardedReady_ ? "LOADEDREWARDED" : "LOADREWARDEDFAILED");
  };
  if (host_.config().loadDelay <= 0 && host_.fills(Network::AppLovin, Kind::Rewarded)) {
    answer();
  } else {
    host_.After(host_.config().loadDelay, answer);
  }
}

void AppLovinSdk::ShowInterstitial() {
  if (!interReady_) return;
  interReady_ = false;
  host_.ShowPanel(Network::AppLovin, Kind::Interstitial,
                  {[this] { Deliver("DISPLAYEDINTER"); }, nullptr, [this](bool) { Deliver("HIDDENINTER"); }});
}

void AppLovinSdk::ShowRewardedInterstitial() {
  if (!rewardedReady_) return;
  rewardedReady_ = false;
  host_.ShowPanel(Network::AppLovin, Kind::Rewarded,
                  {[this] { Deliver("DISPLAYEDREWARDED"); }, [this] { Deliver("REWARDAPPROVEDINFO|10|Coins"); },
                   [this](bool) { Deliver("HIDDENREWARDED"); }});
}

void AppLovinSdk::ShowAd(float x, float y) {
  bannerShown_ = true;
  bannerX_ = x;
  bannerY_ = y;
}

void AppLovinSdk::Send(const std::string& message) {
  host_.Post([this, message] { Deliver(message); });
}

void AppLovinSdk::SendMessageNow(const std::string& message) {
  Send(message);
  host_.DeliverPending();
}

void AppLovinSdk::Deliver(const std::string& message) {
  engine::Engine* e = host_.engine();
  if (!e || listener_.empty()) return;
  engine::GameObject* receiver = e->scenes().Find(listener_);
  if (!receiver) return;
  // Every behaviour on the object that offers the receiving operation gets the message.
  std::vector<std::pair<engine::Component*, const engine::OpInfo*>> targets;
  // Targets are gathered before the first call, so a handler that adds or removes components does
  // not disturb this loop.
  for (auto& c : receiver->components()) {
    if (const engine::OpInfo* op = c->Type().FindOp(kReceiverOperation); op && op->arity == 1) {
      targets.emplace_back(c.get(), op);
    }
  }
  for (auto& [component, op] : targets) {
    engine::Value arg = message;
    engine::Component* c = component;
    const engine::OpInfo* o = op;
    e->logger().Guard([c] { return c->Type().name + "." + kReceiverOperation; },
                      [&] { o->call(o->owner->cast(c), std::span<const engine::Value>(&arg, 1)); });
  }
}

void AppLovinSdk::Reset() {
  sdkKey_.clear();
  listener_.clear();
  username_.clear();
  initialized_ = interReady_ = rewardedReady_ = interLoading_ = rewardedLoading_ = bannerShown_ = false;
}

void AppLovinSdk::FillChanged(Kind kind, bool fills) {
  if (kind == Kind::Interstitial) {
    // Losing the fill leaves interLoading_ set, so a pending load still gets its answer.
    if (!fills)
      interReady_ = false;
    else if (interLoading_ || initialized_) {
      interLoading_ = false;
      if (!interReady_) {
        interReady_ = true;
        Send("LOADEDINTER");
      }
    }
  } else {
    if (!fills)
      rewardedReady_ = false;
    else if (rewardedLoading_ || initialized_) {
      rewardedLoading_ = false;
      if (!rewardedReady_) {
        rewardedReady_ = true;
        Send("LOADEDREWARDED");
      }
    }
  }
}

}  // namespace adsdk
