#pragma once
// A finger on the UI: what the scenario runner and the driving bot do to the game's controls,
// the same way a player's touch would. A click lands only on a button that is shown (active
// in the hierarchy) and takes input (interactable); a press or a lift alone lands anywhere.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace app {

/// Why a click did not land; `Landed` when it did.
enum class Tap { Landed, Inactive, NoButton, NotInteractable };

/// The point a finger touches on `target`: the centre of its rectangle, else the origin.
glm::vec2 TouchPoint(engine::GameObject& target);
/// Pointer down, pointer up and click on the button of `target`, when a finger can click it.
Tap Click(engine::Engine& engine, engine::GameObject& target);
/// Pointer down alone (finger `finger`, from 0).
void Press(engine::Engine& engine, engine::GameObject& target, int finger = 0);
/// Pointer up alone.
void Lift(engine::Engine& engine, engine::GameObject& target, int finger = 0);

}  // namespace app
