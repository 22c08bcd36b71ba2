/*
 * Shrinks an element while it is pressed; the press handler saves in orignalScale what the release
 * handler puts back.
 */
#include "ui/effects/ButtonAnimScript.h"

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"

namespace game {

TT_REGISTER(ButtonAnimScript, engine::Behaviour, t) { t.field("orignalScale", &ButtonAnimScript::orignalScale); }

void ButtonAnimScript::OnPointerDown(const engine::PointerEvent&) {
  // Saved before the shrink: from 1.2 it keeps 1.2 and shows 1.
  orignalScale = transform().localScale().x;
  transform().set_localScale(glm::vec3(orignalScale / kShrink, orignalScale / kShrink, 0.0f));
}

void ButtonAnimScript::OnPointerUp(const engine::PointerEvent&) {
  transform().set_localScale(glm::vec3(orignalScale, orignalScale, 0.0f));
}

}  // namespace game
