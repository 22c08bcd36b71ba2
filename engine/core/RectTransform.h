#pragma once
// RectTransform: a UI element's rectangle relative to its parent's, on the canvas of
// 1280 x 720 reference units (origin bottom-left, y up). The layout pass turns anchors,
// pivot, anchored position and size into `rect`, which the renderer and pointer use.

#include <glm/vec2.hpp>

#include "engine/core/Transform.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Transform {
  TT_TYPE(RectTransform)
 public:
  RectTransform() : Transform(true) {}
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  /// Places the element at `pos` (from the anchor point) with `size`, anchored at `anchor`.
  RectTransform& Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
  /// Stretches over the parent with the given insets (left, bottom, right, top).
  RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  /// The rectangle in canvas units after the last layout pass, before scale.
  const Rect& rect() const { return rect_; }
  /// The rectangle on the canvas with this element's and its parents' scale applied
  /// about their pivots: what is drawn and what the pointer hits.
  const Rect& worldRect() const { return worldRect_; }

 private:
  friend class UiSystem;
  Rect rect_;
  Rect worldRect_;
};

}  // namespace engine
