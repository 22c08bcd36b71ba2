#pragma once
// Translation of SDL's input into the engine's: keys, the mouse as finger 0, and the state of
// a game controller.

#include <set>

#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace render {

class Inspector;

/// The engine's key for an SDL key, or KeyCode::None for keys the engine does not know.
engine::KeyCode KeyFromSdl(SDL_Keycode key);

/// A stick axis (-32768..32767) as -1..1 with `deadZone` (0..1) cut out and the rest rescaled.
float StickAxis(Sint16 raw, float deadZone = 0.15f);

/// The controller's state for the engine. The stick's y is flipped so that up is positive.
engine::Gamepad ReadGamepad(SDL_GameController* controller);

/// A window position in points (origin top-left) as screen pixels with the origin at the
/// bottom-left, for a window of `windowSize` points drawn at `drawableSize` pixels.
glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize);

/// The window an event is translated for: its id, its size in points and in pixels.
struct WindowGeometry {
  Uint32 id = 0;
  glm::ivec2 points{1};
  glm::ivec2 drawable{1};
};

/// What an event asks of the window itself; WindowInput gives the engine the rest.
struct WindowRequest {
  bool close = false;             // the window was closed or the app asked to quit
  bool resized = false;           // the drawable size may have changed
  bool toggleFullscreen = false;  // F11 or Alt+Enter
};

/// The window's input between events: held keys, the mouse as finger 0 (or on the inspector
/// overlay), and the first game controller. Main thread only.
class WindowInput {
 public:
  WindowInput() = default;
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  /// Translates `ev` into `e`'s queued input: keys, the left mouse button as finger 0, a
  /// press on the shown `inspector` to it instead, F1 or ` to show or hide it.
  WindowRequest Translate(engine::Engine& e, const SDL_Event& ev, const WindowGeometry& window, Inspector& inspector);
  /// Hands the controller's state for this frame to `e`; its back button is the back key.
  void UpdateGamepad(engine::Engine& e);
  /// Lets go of every held key and an unfinished touch (the window lost focus).
  void ReleaseAll(engine::Engine& e);
  /// Closes the controller; call before SDL's controller subsystem shuts down.
  void CloseController();

 private:
  void OpenController(int deviceIndex);
  void QueueKey(engine::Engine& e, engine::KeyCode k, bool down);
  /// Keys of the window itself; true when the key was one of them.
  bool WindowKey(const SDL_KeyboardEvent& k, WindowRequest& request, Inspector& inspector);

  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
  bool backHeld_ = false;
  bool mouseDown_ = false;
  bool mouseToInspector_ = false;
  glm::vec2 lastMouse_{0.0f};
  std::set<engine::KeyCode> heldKeys_;
};

}  // namespace render
