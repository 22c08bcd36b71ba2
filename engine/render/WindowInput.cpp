/*
 * Turns SDL events into key and touch events queued on the engine, and reads the open controller's
 * axes and buttons into a gamepad state. Translate takes the window's own keys out first, passes
 * other known keys through QueueKey, which also records them as held, and turns the left mouse
 * button into touch 0 unless the inspector took the press. What the window itself must do comes
 * back in a WindowRequest. UpdateGamepad polls instead of waiting for events and shares QueueKey
 * for the back button. ReleaseAll relies on the recorded keys and mouse state to end whatever is
 * unfinished.
 */
#include "engine/render/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Inspector.h"
#include "engine/render/SdlLibrary.h"
#include "engine/ui/UiSystem.h"

namespace render {

using engine::KeyCode;

engine::KeyCode KeyFromSdl(SDL_Keycode key) {
  // Letters and function keys map by their distance from the first one, so KeyCode must list A to
  // Z and F1 to F12 without gaps: SDLK_c is 2 past SDLK_a and gives A + 2.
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

// The rescaling starts at 0 on the dead zone's edge, so the value does not jump there. With 0.15,
// a raw 16384 is about 0.5 and gives 0.35 / 0.85, about 0.41. The clamp is for -32768, which would
// land just below -1.
float StickAxis(Sint16 raw, float deadZone) {
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  float m = std::abs(v);
  if (m <= deadZone) return 0.0f;
  return std::copysign((m - deadZone) / (1.0f - deadZone), v);
}

engine::Gamepad ReadGamepad(SDL_GameController* c) {
  engine::Gamepad g;
  if (!c || !Sdl().GameControllerGetAttached(c)) return g;
  g.connected = true;
  g.leftX = StickAxis(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
  g.leftY = -StickAxis(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  g.triggerL = StickAxis(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.05f);
  g.triggerR = StickAxis(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.05f);
  // StickAxis keeps the sign, so a negative reading is cut to keep triggers in 0..1.
  g.triggerL = std::max(g.triggerL, 0.0f);
  g.triggerR = std::max(g.triggerR, 0.0f);
  g.buttonA = Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
  g.buttonB = Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) != 0;
  g.back = Sdl().GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK) != 0;
  return g;
}

// Scales points to pixels and then flips y. At 800x600 points and 1600x1200 pixels, point (0, 0)
// becomes (1, 1199). A window size of zero falls back to a scale of 1 instead of dividing by zero.
glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const float sx = windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f;
  const float sy = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f;
  // The centre of the pixel under the pointer.
  return {(point.x + 0.5f) * sx, static_cast<float>(drawableSize.y) - (point.y + 0.5f) * sy};
}

// ---- the window's event translation ----

WindowInput::~WindowInput() { CloseController(); }

void WindowInput::OpenController(int deviceIndex) {
  // The first controller opened stays in use; others are passed over until it is closed.
  if (controller_ || !Sdl().IsGameController(deviceIndex)) return;
  controller_ = Sdl().GameControllerOpen(deviceIndex);
  // SDL announces a new device by index but a removed one by instance id, so the id is kept for
  // the comparison in Translate.
  if (controller_) controllerId_ = Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(controller_));
}

void WindowInput::CloseController() {
  if (controller_) Sdl().GameControllerClose(controller_);
  controller_ = nullptr;
  controllerId_ = -1;
}

void WindowInput::QueueKey(engine::Engine& e, KeyCode k, bool down) {
  if (down) heldKeys_.insert(k);
  else heldKeys_.erase(k);
  engine::Input::Of(e).QueueKey(k, down);
}

void WindowInput::ReleaseAll(engine::Engine& e) {
  // Loops over a copy because QueueKey erases from heldKeys_, which would invalidate the iterator.
  for (KeyCode k : std::set<KeyCode>(heldKeys_)) QueueKey(e, k, false);
  // A press the inspector took never began a touch in the engine, so there is none to cancel.
  if (mouseDown_ && !mouseToInspector_) engine::Input::Of(e).QueueTouch(engine::TouchPhase::Canceled, lastMouse_, 0);
  mouseDown_ = false;
}

void WindowInput::UpdateGamepad(engine::Engine& e) {
  engine::Gamepad g = ReadGamepad(controller_);
  // Polling sees the button's level, so Escape is queued just when that level changes.
  if (g.back != backHeld_) {
    backHeld_ = g.back;
    QueueKey(e, KeyCode::Escape, g.back);
  }
  engine::Input::Of(e).SetGamepad(g);
}

bool WindowInput::WindowKey(const SDL_KeyboardEvent& k, WindowRequest& request, Inspector& inspector) {
  const SDL_Keycode sym = k.keysym.sym;
  const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  const bool isToggle = sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
  const bool isInspector = sym == SDLK_F1 || sym == SDLK_BACKQUOTE;
  if (!isToggle && !isInspector) return false;
  if (k.type == SDL_KEYDOWN && !k.repeat) {
    if (isToggle) request.toggleFullscreen = true;
    else inspector.Toggle();
  }
  // Releases and repeats count as handled too, although nothing happens on them, so holding F11
  // toggles once and the engine gets none of it.
  return true;
}

WindowRequest WindowInput::Translate(engine::Engine& e, const SDL_Event& ev, const WindowGeometry& window,
                                     Inspector& inspector) {
  WindowRequest request;
  switch (ev.type) {
    case SDL_QUIT: request.close = true; break;
    case SDL_WINDOWEVENT:
      if (ev.window.windowID != window.id) break;
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) request.close = true;
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) request.resized = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll(e);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (WindowKey(ev.key, request, inspector) || ev.key.repeat) break;
      KeyCode k = KeyFromSdl(ev.key.keysym.sym);
      if (k != KeyCode::None) QueueKey(e, k, ev.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      glm::vec2 p = WindowToScreen({ev.button.x, ev.button.y}, window.points, window.drawable);
      lastMouse_ = p;
      mouseDown_ = true;
      // Decided at the press and kept until the release, so a drag that starts on the inspector
      // does not turn into a touch when it leaves it.
      mouseToInspector_ = inspector.Press(engine::UiSystem::Of(e).ScreenToCanvas(p));
      if (!mouseToInspector_) engine::Input::Of(e).QueueTouch(engine::TouchPhase::Began, p, 0);
      break;
    }
    case SDL_MOUSEMOTION: {
      glm::vec2 p = WindowToScreen({ev.motion.x, ev.motion.y}, window.points, window.drawable);
      lastMouse_ = p;
      if (mouseDown_ && !mouseToInspector_) engine::Input::Of(e).QueueTouch(engine::TouchPhase::Moved, p, 0);
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      // After ReleaseAll has cancelled the touch, the late button release finds mouseDown_ false
      // and is dropped.
      if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      glm::vec2 p = WindowToScreen({ev.button.x, ev.button.y}, window.points, window.drawable);
      lastMouse_ = p;
      if (!mouseToInspector_) engine::Input::Of(e).QueueTouch(engine::TouchPhase::Ended, p, 0);
      mouseDown_ = false;
      break;
    }
    case SDL_MOUSEWHEEL:
      if (inspector.visible()) inspector.Scroll(engine::UiSystem::Of(e).ScreenToCanvas(lastMouse_), static_cast<float>(-ev.wheel.y) * 3.0f);
      break;
    case SDL_CONTROLLERDEVICEADDED: OpenController(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Once the controller in use is gone, the remaining devices are tried in turn;
      // OpenController does nothing more after one has opened.
      if (controller_ && ev.cdevice.which == controllerId_) {
        CloseController();
        for (int i = 0; i < Sdl().NumJoysticks(); ++i) OpenController(i);
      }
      break;
    default: break;
  }
  return request;
}

}  // namespace render
