#pragma once
// OnRewardedComplete: the reward grant. Whichever network reports a completed rewarded
// video, its adapter calls `GiveReward` on `instance`, which pays every reward a request left
// pending in the preference store, once, and clears its flag. It sits on the ad object, so it
// lives through every scene load; a second copy destroys itself.

#include "engine/core/Behaviour.h"

namespace game {

class OnRewardedComplete : public engine::Behaviour {
  TT_TYPE(OnRewardedComplete)
 public:
  static engine::Ref<OnRewardedComplete> instance;
  /// Cash paid for one completed video with free cash pending.
  static constexpr int kFreeCashAmount = 100;

  void Awake() override;
  void OnDestroy() override;

  /// Pays a pending free-cash flag (+100 "TotalEarning") and, independently, a pending
  /// double-reward flag ("CurrentReward" doubled, "DoublingReward" = 1). Each flag is cleared
  /// before its payment, so a second call for the same video pays nothing.
  void GiveReward();

  /// What the adapters call: `GiveReward` on `instance`, or an error line when there is none.
  static void Grant();
};

}  // namespace game
