#pragma once
// Input for the frame: keys (Escape is the device's back key), touches (the mouse is
// finger 0), and the device tilt. Events are queued from outside (the window, a scenario)
// and applied at step 2 of the next frame.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Engine;

enum class KeyCode {
  None, Escape, Space, Return, Tab, Backquote,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, LeftControl,
  Count
};

std::optional<KeyCode> KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// A game controller's state, already normalised by the window: the left stick from -1 to 1
/// (x right, y up, dead zone removed), the triggers from 0 to 1, buttons held. The window
/// also reports the controller's back button as the Escape key.
struct Gamepad {
  bool connected = false;
  float leftX = 0.0f, leftY = 0.0f;
  float triggerL = 0.0f, triggerR = 0.0f;
  bool buttonA = false, buttonB = false, back = false;
};

class Input {
 public:
  /// The input of `engine`, hung off it at first use; its state is read at step 2 of every
  /// frame. Main thread only.
  static Input& Of(Engine& engine);

  bool GetKey(KeyCode k) const { return held_[Index(k)]; }
  bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
  bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
  bool anyKey() const;

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
  const std::vector<Touch>& touches() const { return touches_; }

  /// Device tilt in g (x right, y up, z out of the screen); resting flat is (0, 0, -1).
  glm::vec3 acceleration{0.0f, 0.0f, -1.0f};

  struct TouchEvent { TouchPhase phase; glm::vec2 pos; int finger; };
  /// The touch events applied this frame, in the order they happened.
  const std::vector<TouchEvent>& touchEvents() const { return frameTouches_; }

  // ---- event side (outside the frame) ----
  void QueueKey(KeyCode k, bool down);
  /// Screen pixel coordinates with the origin at the bottom-left.
  void QueueTouch(TouchPhase phase, glm::vec2 position, int fingerId = 0);
  /// Step 2: applies queued events to this frame's state.
  void BeginFrame();

  /// The first connected game controller (all zero and not connected when there is none).
  const Gamepad& gamepad() const { return gamepad_; }
  /// Sets the controller state; called from outside the frame (the window's event pump).
  void SetGamepad(const Gamepad& state) { gamepad_ = state; }

 private:
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> up_{};
  struct KeyEvent { KeyCode key; bool down; };
  std::vector<KeyEvent> keyQueue_;
  std::vector<TouchEvent> frameTouches_;
  std::vector<TouchEvent> touchQueue_;
  std::vector<Touch> touches_;
  Gamepad gamepad_;
};

}  // namespace engine
