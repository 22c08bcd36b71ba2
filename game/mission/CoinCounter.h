#pragma once
// CoinCounter: the result screen's own coin display beside the reward text. It counts up from
// 0 to the coins the mission paid, easing out, so the reward is felt as well as read; the
// reward text itself shows its exact value from the start.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class CoinCounter : public engine::Behaviour {
  TT_TYPE(CoinCounter)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::Text> counterText;  // shows "+" and the count
  float startDelay = 0.25f;               // game seconds before the count begins
  float duration = 1.2f;                  // game seconds from 0 to the target

  int target = 0;     // the coins to count up to
  int shown = 0;      // the count on show
  float elapsed = 0;  // game seconds since Count

  /// Starts counting from 0 up to `coins` (a negative amount counts to 0).
  void Count(int coins);
  /// The count at `t` game seconds after Count: 0 before the delay, `target` after it and the
  /// duration, eased out in between and never above `target`.
  int CountAt(float t) const;
  bool Finished() const { return shown == target && elapsed >= startDelay + duration; }

  void Update() override;

 private:
  void Show();
};

}  // namespace game
