#pragma once
// TouchStick: an on-screen analogue driving control dragged by a finger: a steering wheel
// (turned about its centre; its angle steers) or a joystick (a knob dragged inside a round
// pad; across steers, up is the accelerator and down the brake). The dashboard reads its
// value; it lets go back to the centre when released or disabled.

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace vehicle {

class TouchStick : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler {
  TT_TYPE(TouchStick)
 public:
  enum class Kind { Wheel, Joystick };
  /// What the control is (set in the scene).
  Kind kind = Kind::Wheel;
  /// Wheel: the turn, in degrees either way, that is full steering lock.
  float maxAngle = 120.0f;
  /// Joystick: the knob's travel from the centre, in canvas units, that is full deflection.
  /// Wheel: the distance of its top mark from the centre.
  float radius = 90.0f;
  /// The knob the joystick moves, or the wheel's top mark, turned and carried round the
  /// centre with the wheel (set in the scene; may be empty).
  engine::Ref<engine::GameObject> knob;

  /// x: steering, -1 (full left) to 1 (full right); y: 1 accelerator to -1 brake (joystick
  /// only). Zero unless held, and while disabled or inactive.
  glm::vec2 value() const;
  bool held() const { return held_ && isActiveAndEnabled(); }
  /// The wheel's turn in degrees, positive clockwise.
  float angle() const { return angle_; }

  /// Pointer events, in canvas units; main thread only (the UI system calls them).
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnDisable() override;

 private:
  glm::vec2 Middle() const;
  void Follow(glm::vec2 p);
  void Recentre();
  void Show();

  bool held_ = false;
  float angle_ = 0.0f;         // wheel: degrees, clockwise positive
  float grabAngle_ = 0.0f;     // wheel: the pointer's bearing at the last event, degrees
  glm::vec2 offset_{0.0f};     // joystick: the knob's offset from the centre, canvas units
};

}  // namespace vehicle
