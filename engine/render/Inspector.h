#pragma once
// The window build's debug inspector: the scene tree of the loaded scenes on the left and the
// selected object's components with their reflected fields on the right, drawn over the game.
// Toggled by the window (F1 or the backquote key); a click on a tree row selects its object.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"

namespace engine {
class GameObject;
class Component;
class SceneManager;
}  // namespace engine

namespace render {

class UiPainter;

class Inspector {
 public:
  bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  void Toggle() { visible_ = !visible_; }

  /// The object whose components are shown, or null.
  engine::GameObject* selection() const { return selected_.Get(); }
  void Select(engine::GameObject* object) { selected_.Reset(object); }

  /// Paints both panels (canvas units) over whatever the painter holds. Call once per frame
  /// while visible; remembers the rows for Press().
  void Paint(UiPainter& painter, const engine::SceneManager& scenes);

  /// A pointer press at a canvas point: a tree row selects its object. True when the point is
  /// over one of the panels, so that the press does not reach the game.
  bool Press(glm::vec2 canvasPoint);
  /// Scrolls the panel under the canvas point by `rows` (positive shows later rows).
  void Scroll(glm::vec2 canvasPoint, float rows);
  /// The tree row of `object` as last painted, in canvas units; nothing when not on screen.
  std::optional<engine::Rect> RowRect(const engine::GameObject& object) const;

 private:
  struct Row {
    engine::Rect rect;
    engine::Ref<engine::GameObject> object;
  };
  void PaintTree(UiPainter& painter, const engine::SceneManager& scenes);
  void PaintDetails(UiPainter& painter);
  float PaintComponent(UiPainter& painter, const engine::Component& c, float y);

  bool visible_ = false;
  engine::Ref<engine::GameObject> selected_;
  std::vector<Row> rows_;
  engine::Rect tree_{}, details_{};
  float treeScroll_ = 0.0f, detailScroll_ = 0.0f;  // rows / canvas units hidden above
  float treeContent_ = 0.0f, detailContent_ = 0.0f;  // canvas units of content last painted
};

}  // namespace render
