#pragma once
// bubbleEffect: a slow pulse that starts once, on the behaviour's first frame (Start), and
// never stops while its object lives: from the scale it has, down by 0.9 and back up by
// 1 / 0.9, each step 0.6 s of real time with in-out sine easing. Deactivating the object
// does not stop it (its tweens keep running), and a later activation does not start another.

#include "engine/core/Behaviour.h"

namespace game {

class bubbleEffect : public engine::Behaviour {
  TT_TYPE(bubbleEffect)
 public:
  static constexpr float kDown = 0.9f;
  static constexpr float kUp = 1.1111112f;  // 1 / kDown
  /// Seconds of real time of each step.
  static constexpr float kStep = 0.6f;

  /// Id of the last tween started (0 before the first).
  int id = 0;

  void Start() override;

 private:
  void Down();
  void Up();
};

}  // namespace game
