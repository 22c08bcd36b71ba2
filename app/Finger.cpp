/*
 * Turns a touch into UiSystem pointer events at the centre of the target. Click first checks that
 * the target can be clicked and reports the first obstacle, while Press and Lift each send half a
 * touch unchecked, so a caller pairs them with the same finger number.
 */
#include "app/Finger.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace app {

glm::vec2 TouchPoint(engine::GameObject& target) {
  auto* rt = target.GetComponent<engine::RectTransform>();
  return rt ? rt->worldRect().center() : glm::vec2(0.0f);
}

Tap Click(engine::Engine& engine, engine::GameObject& target) {
  if (!target.activeInHierarchy()) return Tap::Inactive;
  // Asks for any Selectable, not just a Button. The hierarchy check came first, so a hidden object
  // without one reports Inactive.
  auto* button = target.GetComponent<engine::Selectable>();
  if (!button) return Tap::NoButton;
  if (!button->interactable) return Tap::NotInteractable;
  const glm::vec2 at = TouchPoint(target);
  auto& ui = engine::UiSystem::Of(engine);
  ui.PointerDown(target, at);
  ui.PointerUp(target, at);
  ui.PointerClick(target, at);
  return Tap::Landed;
}

void Press(engine::Engine& engine, engine::GameObject& target, int finger) {
  engine::UiSystem::Of(engine).PointerDown(target, TouchPoint(target), finger);
}

void Lift(engine::Engine& engine, engine::GameObject& target, int finger) {
  engine::UiSystem::Of(engine).PointerUp(target, TouchPoint(target), finger);
}

}  // namespace app
