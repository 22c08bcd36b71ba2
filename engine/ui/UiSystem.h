#pragma once
// The UI event system and layout pass: turns touches into pointer events on the topmost
// element under the finger, lays out every RectTransform on the reference canvas, and keeps
// the toast layer. The UI model never knows how it is drawn.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Canvas.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Engine;
class GameObject;
class Input;
class Canvas;
struct PointerEvent;

struct Toast {
  std::string text;
  bool isLong = false;
  double shownAt = 0;    // real time
  double duration = 0;   // seconds
};

class UiSystem {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  static constexpr double kShortToast = 2.0;
  static constexpr double kLongToast = 3.5;

  explicit UiSystem(Engine& engine) : engine_(engine) {}

  /// The UI of `engine`, hung off it at first use with the screen size of the engine's
  /// options; it takes the pointer events of step 2 and lays out at step 7.
  static UiSystem& Of(Engine& engine);

  /// Window size in pixels; the canvas scales to it.
  void SetScreenSize(int width, int height);
  glm::ivec2 screenSize() const { return {screenW_, screenH_}; }
  /// Canvas units per screen pixel is 1 / scale.
  float canvasScale() const { return scale_; }
  /// The canvas area in screen pixels (letterboxed to keep 16:9 content visible).
  glm::vec2 canvasOrigin() const { return origin_; }
  glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvas) const;

  /// Step 2: pointer events from this frame's touches.
  void ProcessInput(const Input& input);
  /// Step 7: recomputes every RectTransform's rectangle.
  void Layout();

  /// The topmost element under `canvasPoint` that the pointer can hit, or nullptr.
  GameObject* Raycast(glm::vec2 canvasPoint) const;
  /// Whether the object can receive pointer events (active, interactable groups, ...).
  bool Hittable(const GameObject& o) const;

  // Direct pointer events on an element, as a finger would deliver them.
  void PointerDown(GameObject& target, glm::vec2 canvasPoint, int pointerId = 0);
  void PointerUp(GameObject& target, glm::vec2 canvasPoint, int pointerId = 0);
  void PointerClick(GameObject& target, glm::vec2 canvasPoint, int pointerId = 0);
  void Drag(GameObject& target, glm::vec2 canvasPoint, int pointerId = 0);

  /// Canvases announce themselves when they awake and leave when destroyed.
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  /// Root canvases of the loaded scenes, back to front; the list is valid until the next call.
  const std::vector<Canvas*>& CanvasesInOrder() const;
  /// The effective alpha of an element (product of its canvas groups).
  float GroupAlpha(const GameObject& o) const;

  // ---- toast layer ----
  void ShowToast(std::string_view text, bool isLong);
  /// Toasts on screen now (real time).
  std::vector<const Toast*> VisibleToasts() const;
  const std::vector<Toast>& toastHistory() const { return toasts_; }

 private:
  void LayoutTree(Transform& t, const Rect& parentRect, const Rect& parentWorld, glm::vec2 parentScale);
  void HitTest(Transform& t, glm::vec2 p, GameObject*& best) const;
  void SortCanvases(std::vector<Canvas*>& out) const;
  GameObject* Handler(GameObject* hit, bool (*has)(const GameObject&)) const;

  Engine& engine_;
  int screenW_ = 1280, screenH_ = 720;
  float scale_ = 1.0f;
  glm::vec2 origin_{0.0f};
  struct Press {
    int finger;
    GameObject* target;  // valid while the object lives: checked through the ref
    Ref<GameObject> ref;
    glm::vec2 last;
  };
  std::vector<Press> presses_;
  std::vector<Toast> toasts_;
  std::vector<Ref<Canvas>> canvases_;
  // Kept between frames so that sorting the canvases allocates nothing; a raycast has its own,
  // as it may run while a caller walks the list CanvasesInOrder gave.
  mutable std::vector<Canvas*> order_;
  mutable std::vector<Canvas*> hitOrder_;
};

}  // namespace engine
