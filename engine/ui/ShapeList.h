#pragma once
// ShapeList: flat shapes drawn inside a UI element's rectangle, for drawings made at run time
// (a map, a diagram). Points are in the element's own unit square: (0, 0) its bottom-left
// corner, (1, 1) its top-right; widths and radii are in canvas units. The shapes are drawn in
// order, each over the ones before it, and take no pointer hits.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

struct UiShape {
  enum class Kind { Rect, Dot, Line, Triangle };
  Kind kind = Kind::Rect;
  /// Rect: its lower-left (a) and upper-right (b) corners. Dot: its centre (a). Line: from a
  /// to b, with round ends. Triangle: corners a, b, c.
  glm::vec2 a{0.0f}, b{0.0f}, c{0.0f};
  /// Dot: its side; Line: its width. Canvas units.
  float size = 0.0f;
  /// Rect and Dot: the corner radius, canvas units (half the side makes a dot round).
  float radius = 0.0f;
  Color color = colors::white;
};

class ShapeList : public Graphic {
  TT_TYPE(ShapeList)
 public:
  ShapeList() { raycastTarget = false; }

  std::vector<UiShape> shapes;

  void Clear() { shapes.clear(); }
  void AddRect(glm::vec2 lowerLeft, glm::vec2 upperRight, Color color, float radius = 0.0f);
  /// A square of `side` canvas units centred on `at`, whatever the element's size (a disc
  /// when `radius` is half the side).
  void AddDot(glm::vec2 at, float side, Color color, float radius);
  void AddLine(glm::vec2 from, glm::vec2 to, float width, Color color);
  void AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color color);
};

}  // namespace engine
