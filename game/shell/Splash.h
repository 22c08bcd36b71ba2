#pragma once
// Splash: the first scene's controller; hands over to the main menu after 3 s of game time.

#include "engine/core/Behaviour.h"

namespace game {

class Splash : public engine::Behaviour {
  TT_TYPE(Splash)
 public:
  /// Seconds of game time before the main menu loads.
  static constexpr float kDelay = 3.0f;
  void Start() override;

 private:
  engine::Routine LoadMainMenu();
};

}  // namespace game
