#include "engine/render/WindowInput.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::KeyCode;

engine::KeyCode KeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key
      return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKQUOTE: return KeyCode::Backquote;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: return KeyCode::None;
  }
}

float StickAxis(Sint16 raw, float deadZone) {
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  float m = std::abs(v);
  if (m <= deadZone) return 0.0f;
  return std::copysign((m - deadZone) / (1.0f - deadZone), v);
}

engine::Gamepad ReadGamepad(SDL_GameController* c) {
  engine::Gamepad g;
  if (!c || !SDL_GameControllerGetAttached(c)) return g;
  g.connected = true;
  g.leftX = StickAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
  g.leftY = -StickAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  g.triggerL = StickAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.05f);
  g.triggerR = StickAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.05f);
  g.triggerL = std::max(g.triggerL, 0.0f);
  g.triggerR = std::max(g.triggerR, 0.0f);
  g.buttonA = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
  g.buttonB = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) != 0;
  g.back = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK) != 0;
  return g;
}

glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const float sx = windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f;
  const float sy = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f;
  // The centre of the pixel under the pointer.
  return {(point.x + 0.5f) * sx, static_cast<float>(drawableSize.y) - (point.y + 0.5f) * sy};
}

}  // namespace render
