#pragma once
// UIBubbleEffect: a pulse that scene controls start and stop. Once started, every
// `ScaleTime` seconds of game time (so not while the game is paused) it scales its element
// to `EndScale` and back to `StartScale`, each way `ScaleTime` / 2 seconds of real time with
// the tweening library's default easing.

#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

class UIBubbleEffect : public engine::Behaviour {
  TT_TYPE(UIBubbleEffect)
 public:
  /// Uniform scale at the peak of each pulse (set in the scene).
  float EndScale = 1.1f;
  /// Seconds of game time between pulses; each pulse takes as long in real time (set in the scene).
  float ScaleTime = 1.0f;
  /// Uniform scale each pulse returns to (set in the scene).
  float StartScale = 1.0f;

  /// Name of the repeating timed call that starts each pulse.
  static constexpr std::string_view kRepeatCall = "Bubble";

  /// Starts the pulses: the first after `ScaleTime` seconds of game time, then one every
  /// `ScaleTime` seconds until StopBubbleEffect() or deactivation. Each call adds a repetition.
  /// Main thread only, like every operation here.
  void StartBubbleEffect();
  /// Stops the repetition, then completes at once and removes EVERY running tween of the
  /// app, not only this element's: each jumps to its end value and calls its on-complete
  /// (tweens those callbacks start run on normally).
  void StopBubbleEffect();
  /// The way back: uniform scale to `StartScale` over `ScaleTime` / 2 seconds of real time.
  void popingEffect();

  void OnDisable() override;

 private:
  void Bubble();
};

}  // namespace game
