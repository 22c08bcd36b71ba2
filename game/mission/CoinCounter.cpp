/*
 * Turns elapsed game time into a rising number on a text. Count sets the target and restarts the
 * clock, Update advances it until Finished, and CountAt maps a time to a number without changing
 * any state.
 */
#include "game/mission/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(CoinCounter, engine::Behaviour, t) {
  t.field("counterText", &CoinCounter::counterText)
      .field("startDelay", &CoinCounter::startDelay)
      .field("duration", &CoinCounter::duration)
      .field("target", &CoinCounter::target)
      .field("shown", &CoinCounter::shown)
      .field("elapsed", &CoinCounter::elapsed)
      .op("Count", &CoinCounter::Count);
}

void CoinCounter::Count(int coins) {
  target = std::max(coins, 0);
  elapsed = 0;
  shown = 0;
  Show();
}

int CoinCounter::CountAt(float t) const {
  const float run = t - startDelay;
  if (run <= 0) return 0;
  // Testing `duration` first keeps the division below away from zero; without a duration the count
  // jumps to the target once the delay is over.
  if (duration <= 0 || run >= duration) return target;
  const float x = run / duration;
  const float eased = 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);  // ease-out cubic
  // With target 500 and the default times, t = 0.85 gives x = 0.5, eased = 0.875 and 437.5, shown
  // as 437.
  const double value = std::floor(static_cast<double>(target) * static_cast<double>(eased));
  return std::clamp(static_cast<int>(value), 0, target);
}

void CoinCounter::Update() {
  if (Finished()) return;
  elapsed += engine().time().deltaTime();
  const int next = CountAt(elapsed);
  if (next != shown) {
    shown = next;
    Show();
  }
}

void CoinCounter::Show() {
  if (counterText) counterText->text = "+" + std::to_string(shown);
}

}  // namespace game
