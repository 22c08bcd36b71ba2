#pragma once
// BubbleFastMine: a gentler BubbleFast: from the scale it has, down by 0.98 and back up by
// 1 / 0.98, each step 0.2 s of real time with in-out sine easing, for ever while active. On
// deactivation both tweens are cancelled and the scale stays where it was, so the next
// activation pulses around that scale.

#include "engine/core/Behaviour.h"

namespace game {

class BubbleFastMine : public engine::Behaviour {
  TT_TYPE(BubbleFastMine)
 public:
  static constexpr float kDown = 0.98f;
  static constexpr float kUp = 1.0204082f;  // 1 / kDown
  /// Seconds of real time of each step.
  static constexpr float kStep = 0.2f;

  /// Ids of the running down and up tweens (0 before the first).
  int id1 = 0;
  int id2 = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Down();
  void Up();
};

}  // namespace game
