#pragma once
// ApplovinController: the AppLovin adapter. It initialises the SDK with the publisher's key
// at its first frame, keeps an interstitial and a rewarded interstitial loading, and receives
// the SDK's event messages on its own object; a reward-approved message pays the reward
// grant and loads the next rewarded interstitial.

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class ApplovinController : public engine::Behaviour {
  TT_TYPE(ApplovinController)
 public:
  static engine::Ref<ApplovinController> instance;

  void Start() override;
  void OnDestroy() override;

  bool _ShowInterstitial();
  bool _ShowRewardedInterstitial();
  /// The SDK's event messages. A reward-approved message must carry a number in its second
  /// "|" field and a third field; otherwise the receiver ends with an error and grants nothing.
  void onAppLovinEventReceived(std::string ev);
};

/// True when `text` is a decimal number: an optional sign, digits with an optional fraction,
/// an optional exponent, optional blanks around it.
bool IsDecimalNumber(std::string_view text);

}  // namespace game
