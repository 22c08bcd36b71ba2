/*
 * Each Add method appends one UiShape by listing its fields in declaration order, with empty or
 * zero values where the kind has no use for them, so reordering the struct's fields means changing
 * every initialiser here.
 */
#include "engine/ui/ShapeList.h"

namespace engine {

TT_REGISTER(ShapeList, Graphic, t) {}

void ShapeList::AddRect(glm::vec2 lowerLeft, glm::vec2 upperRight, Color color, float radius) {
  shapes.push_back({UiShape::Kind::Rect, lowerLeft, upperRight, {}, 0.0f, radius, color});
}

void ShapeList::AddDot(glm::vec2 at, float side, Color color, float radius) {
  shapes.push_back({UiShape::Kind::Dot, at, {}, {}, side, radius, color});
}

void ShapeList::AddLine(glm::vec2 from, glm::vec2 to, float width, Color color) {
  shapes.push_back({UiShape::Kind::Line, from, to, {}, width, 0.0f, color});
}

void ShapeList::AddTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color color) {
  shapes.push_back({UiShape::Kind::Triangle, a, b, c, 0.0f, 0.0f, color});
}

}  // namespace engine
