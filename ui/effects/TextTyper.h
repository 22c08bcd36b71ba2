#pragma once
// TextTyper: on every activation of its object, types the text its element shows at that
// moment: the element is emptied and the characters are appended one by one, the first in
// the activation itself, then one every second frame (each step waits one frame, then
// 0.001 s of game time, which resumes on the next frame; nothing moves while the time scale
// is 0). Deactivating it halfway leaves the typed prefix, which the next activation types.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class TextTyper : public engine::Behaviour {
  TT_TYPE(TextTyper)
 public:
  /// Seconds between letters as a scene may set it; the typing keeps its fixed pace and
  /// does not read it.
  float letterPause = 0.2f;
  /// The text being typed, taken from the element at activation.
  std::string message;
  /// The text element on the same object, looked up at activation.
  engine::Ref<engine::Text> textComp;

  void OnEnable() override;

 private:
  engine::Routine TypeText();
};

}  // namespace game
