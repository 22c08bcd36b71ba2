#pragma once
// ControlButton: an on-screen driving control (a pedal or a steering arrow) held down by a
// finger. The dashboard reads whether it is held.

#include "engine/core/Behaviour.h"
#include "engine/ui/Selectable.h"

namespace vehicle {

class ControlButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  TT_TYPE(ControlButton)
 public:
  enum class Axis { Throttle, Brake, SteerLeft, SteerRight, Handbrake };
  /// What holding this button does (set in the scene).
  Axis axis = Axis::Throttle;

  bool held() const { return held_ && isActiveAndEnabled(); }

  void OnPointerDown(const engine::PointerEvent&) override { held_ = true; }
  void OnPointerUp(const engine::PointerEvent&) override { held_ = false; }
  void OnDisable() override { held_ = false; }

 private:
  bool held_ = false;
};

}  // namespace vehicle
