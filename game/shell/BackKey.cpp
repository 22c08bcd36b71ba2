/*
 * Polls each frame for Escape going down and, if Pressable allows it, invokes the target button's
 * own onClick, so its usual listeners run.
 */
#include "game/shell/BackKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace game {

TT_REGISTER(BackKey, engine::Behaviour, t) {
  t.field("button", &BackKey::button).field("blockers", &BackKey::blockers).op("Pressable", &BackKey::Pressable);
}

bool BackKey::Pressable() const {
  if (!button || !button->interactable || !button->gameObject().activeInHierarchy()) return false;
  for (const auto& b : blockers) {
    // Unset or hidden blockers are passed over; a single visible one refuses the press.
    if (b && b->activeInHierarchy()) return false;
  }
  return true;
}

void BackKey::Update() {
  if (!engine::Input::Of(engine()).GetKeyDown(engine::KeyCode::Escape) || !Pressable()) return;
  engine().logger().Info("back key: " + button->gameObject().name);
  button->onClick.Invoke();
}

}  // namespace game
