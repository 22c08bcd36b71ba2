#pragma once
// Interactive UI elements: Button, Slider, Scrollbar, and the pointer interfaces behaviours
// implement to hear presses on their element.

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/RectTransform.h"

namespace engine {

struct PointerEvent {
  glm::vec2 position{0.0f};  // canvas units
  int pointerId = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};

class Selectable : public Behaviour {
  TT_TYPE(Selectable)
 public:
  Selectable() { SkipFrameCallbacks(); }
  bool interactable = true;
  /// True while a pointer is held down on it (drawn darker).
  bool pressed() const { return pressed_; }

 protected:
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  TT_TYPE(Button)
 public:
  Event<> onClick;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
};

class Slider : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
  TT_TYPE(Slider)
 public:
  enum class Direction { LeftToRight, BottomToTop };
  /// Where a slider's parts sit in its rectangle: the track that the handle's centre runs
  /// along (the value's 0 at its start, 1 at its end) and the handle, a round knob across a
  /// horizontal slider or a wide grip across a lever. The painter draws these and the
  /// pointer maps onto the same track, so a press lands the handle under the finger.
  struct Geometry {
    Rect track;        // the full track, drawn as a slot
    Rect handle;       // the handle at the current value
    glm::vec2 start;   // the handle's centre at the minimum
    glm::vec2 end;     // the handle's centre at the maximum
  };
  /// The parts of this slider in `r` (its rectangle in any units; `unit` is one canvas unit
  /// in them) at normalised value `n`.
  Geometry GeometryIn(const Rect& r, float unit, float n) const;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;

  float value() const { return value_; }
  /// Sets the value (clamped, rounded when whole numbers) and notifies on a real change.
  void set_value(float v);
  /// Sets the value without notifying.
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 private:
  float value_ = 0.0f;
  float Clamp(float v) const;
  void SetFromPointer(const PointerEvent& e);
};

class Scrollbar : public Selectable {
  TT_TYPE(Scrollbar)
 public:
  float size = 0.2f;
  Event<float> onValueChanged;
  float value() const { return value_; }
  void set_value(float v);

 private:
  float value_ = 0.0f;
};

/// Scene-bound pointer events on any element (a lever's release, a hold button).
class EventTrigger : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  TT_TYPE(EventTrigger)
 public:
  Event<> onPointerDown;
  Event<> onPointerUp;
  void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
};

}  // namespace engine
