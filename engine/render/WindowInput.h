#pragma once
// Translation of SDL's input into the engine's: keys, the mouse as finger 0, and the state of
// a game controller.

#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace render {

/// The engine's key for an SDL key, or KeyCode::None for keys the engine does not know.
engine::KeyCode KeyFromSdl(SDL_Keycode key);

/// A stick axis (-32768..32767) as -1..1 with `deadZone` (0..1) cut out and the rest rescaled.
float StickAxis(Sint16 raw, float deadZone = 0.15f);

/// The controller's state for the engine. The stick's y is flipped so that up is positive.
engine::Gamepad ReadGamepad(SDL_GameController* controller);

/// A window position in points (origin top-left) as screen pixels with the origin at the
/// bottom-left, for a window of `windowSize` points drawn at `drawableSize` pixels.
glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize);

}  // namespace render
