#pragma once
// CrashCounterFlash: the crash counter's box flashes red when a crash is counted and fades back
// to its own colour over `duration` seconds of game time. It sits on the counter's text;
// hit_Script calls Flash for every crash it counts.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class CrashCounterFlash : public engine::Behaviour {
  TT_TYPE(CrashCounterFlash)
 public:
  // Set in the scene.
  engine::Ref<engine::Image> box;  // the counter's box
  engine::Color flashColor{0.90f, 0.12f, 0.10f, 1.0f};
  float duration = 0.7f;

  /// Turns the box red at once; it fades back from there. A flash during a flash starts again.
  void Flash();
  bool flashing() const { return left_ > 0.0f; }

  void Update() override;
  void OnDisable() override;

 private:
  void Show(float redness);
  engine::Color base_{1.0f};
  float left_ = 0.0f;
};

}  // namespace game
