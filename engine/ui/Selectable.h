#pragma once
// Interactive UI elements: Button, Slider, Scrollbar, and the pointer interfaces behaviours
// implement to hear presses on their element.

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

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
