#pragma once
// ButtonAnimScript: press feedback. While a finger is down on its element the element is
// shown at 1 / 1.2 of its x scale; lifting the finger restores it. The change is immediate,
// and both set the z scale to 0 (a flat UI element does not need it). A second finger down
// before the first lifts stores the already shrunk scale, so the element stays smaller.

#include "engine/core/Behaviour.h"
#include "engine/ui/Selectable.h"

namespace game {

class ButtonAnimScript : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  TT_TYPE(ButtonAnimScript)
 public:
  /// How much smaller the element is while pressed.
  static constexpr float kShrink = 1.2f;

  /// The element's local x scale when the press began.
  float orignalScale = 0.0f;

  /// Pointer events of the element, delivered by the UI event system (step 2 of the frame);
  /// main thread only.
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace game
