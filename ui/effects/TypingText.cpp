/*
 * Types a message forwards or backwards by showing ever longer or shorter prefixes of it. Both
 * routines draw through Show(), which rewrites the whole element from message, so a step depends
 * only on its counter.
 */
#include "ui/effects/TypingText.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "ui/effects/Utf8Text.h"

namespace game {

TT_REGISTER(TypingText, engine::Behaviour, t) {
  t.field("message", &TypingText::message)
      .field("textComp", &TypingText::textComp)
      .field("startdelay", &TypingText::startdelay)
      .field("typingDelay", &TypingText::typingDelay)
      .op("Typer", &TypingText::Typer)
      .op("TypeIn", &TypingText::StartTypeIn)
      .op("TypeOff", &TypingText::StartTypeOff);
}

void TypingText::Awake() { textComp = gameObject().GetComponent<engine::Text>(); }

void TypingText::Typer(std::string msg, float startTime) {
  // Both fields are set before the start because TypeIn() reads them itself.
  startdelay = startTime;
  message = std::move(msg);
  StartTypeIn();
}

void TypingText::StartTypeIn() { StartCoroutine(TypeIn(), "TypeIn"); }

void TypingText::StartTypeOff() { StartCoroutine(TypeOff(), "TypeOff"); }

bool TypingText::Show(std::size_t count) {
  engine::Text* text = textComp.Get();
  if (!text) {
    engine::log().Warning(Type().name + " on '" + gameObject().name + "' has no text element to type into");
    return false;
  }
  // The count is in characters, not bytes.
  text->text = std::string(utf8::Prefix(message, count));
  return true;
}

engine::Routine TypingText::TypeIn() {
  co_await engine::WaitForSeconds(startdelay);
  // The bound is read anew at every step: a Typer() call may have replaced the message.
  for (std::size_t i = 0; i <= utf8::CharCount(message); ++i) {
    if (!Show(i)) co_return;
    co_await engine::WaitForSeconds(typingDelay);
  }
}

engine::Routine TypingText::TypeOff() {
  // Testing before decrementing lets the unsigned counter reach 0 without wrapping in the body:
  // for "abc" it starts at 4 and the body sees 3, 2, 1, 0.
  for (std::size_t i = utf8::CharCount(message) + 1; i-- > 0;) {
    if (!Show(i)) co_return;
    co_await engine::WaitForSeconds(typingDelay);
  }
}

}  // namespace game
