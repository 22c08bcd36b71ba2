#pragma once
// The reward grant: what the network adapters call when their network reports a completed
// rewarded video. It pays the pending rewards of the preference store; until the payment
// itself is built, it counts the grants it was asked for.

#include "engine/core/Reflection.h"

namespace game {

struct RewardGrant {
  TT_STATIC_TYPE(RewardGrant)
  /// Called by the adapters, on the main thread.
  static void Give();
  /// Grants asked for since the start of the process state.
  static int count;
};

}  // namespace game
