/*
 * Retypes an element's own text: OnEnable moves it into message and empties the element, then the
 * coroutine appends it again character by character.
 */
#include "ui/effects/TextTyper.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "ui/effects/Utf8Text.h"

namespace game {

TT_REGISTER(TextTyper, engine::Behaviour, t) {
  t.field("letterPause", &TextTyper::letterPause)
      .field("message", &TextTyper::message)
      .field("textComp", &TextTyper::textComp);
}

namespace {
// Seconds of the wait after each step's frame wait; any wait this short ends next frame.
constexpr float kStepWait = 0.001f;
}  // namespace

void TextTyper::OnEnable() {
  textComp = gameObject().GetComponent<engine::Text>();
  if (!textComp) {
    engine::log().Warning("TextTyper on '" + gameObject().name + "' has no text element to type into");
    return;
  }
  message = textComp->text;
  textComp->text.clear();
  StartCoroutine(TypeText(), "TypeText");
}

engine::Routine TextTyper::TypeText() {
  // A local copy keeps pos valid even if message changes during a wait.
  const std::string letters = message;
  for (std::size_t pos = 0; pos < letters.size();) {
    // Positions count bytes, so a character of several bytes is appended whole.
    const std::size_t next = utf8::NextChar(letters, pos);
    // Fetched anew at each step, since the element may be gone after a wait.
    engine::Text* text = textComp.Get();
    if (!text) co_return;
    text->text.append(letters, pos, next - pos);
    pos = next;
    co_await engine::NextFrame();
    co_await engine::WaitForSeconds(kStepWait);
  }
}

}  // namespace game
