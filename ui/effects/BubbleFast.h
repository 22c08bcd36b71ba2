#pragma once
// BubbleFast: makes its element breathe while it is active: from the scale it has, down by
// 0.92 and back up by 1 / 0.92, each step 0.2 s of real time with in-out sine easing, for
// ever. On deactivation both tweens are cancelled and the scale is set back to (1, 1, 1).

#include "engine/core/Behaviour.h"

namespace game {

class BubbleFast : public engine::Behaviour {
  TT_TYPE(BubbleFast)
 public:
  static constexpr float kDown = 0.92f;
  static constexpr float kUp = 1.0869565f;  // 1 / kDown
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
