/*
 * Restarts the inherited typing on each activation, with the element's current text as the
 * message.
 */
#include "ui/effects/Typing2.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

TT_REGISTER(Typing2, TypingText, t) {}

void Typing2::OnEnable() {
  engine::Text* text = textComp.Get();
  if (!text) {
    engine::log().Warning("Typing2 on '" + gameObject().name + "' has no text element to type into");
    return;
  }
  // Passed by value, so blanking the element loses nothing.
  Typer(text->text, kActivationDelay);
}

}  // namespace game
