/*
 * Wires a back key object to the button it presses and to its blockers, skipping null entries in
 * the list.
 */
#include "scenes/BackKeyKit.h"

#include "game/shell/BackKey.h"

namespace scenes {

void BuildBackKey(engine::Scene& scene, engine::Button& button, std::initializer_list<engine::GameObject*> blockers) {
  auto& key = scene.CreateObject("BackKey").AddComponent<game::BackKey>();
  key.button = &button;
  for (engine::GameObject* b : blockers) {
    if (b) key.blockers.emplace_back(b);
  }
}

}  // namespace scenes
