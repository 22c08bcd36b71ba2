#pragma once
// Typing2: on every activation of its object, types the text its element shows at that
// moment, after 0.2 s of game time (until then the element keeps showing the whole text).
// Deactivating it halfway leaves the typed prefix, which is what the next activation types.
// See TypingText for the fields, the pace and the routines.

#include "ui/effects/TypingText.h"

namespace game {

class Typing2 : public TypingText {
  TT_TYPE(Typing2)
 public:
  /// Seconds of game time before the first step of a typing that an activation starts.
  static constexpr float kActivationDelay = 0.2f;

  void OnEnable() override;
};

}  // namespace game
