/*
 * Registers the layout fields for reflection and sets them through two chainable helpers; Place
 * keeps the pivot, while Stretch resets it to the centre.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Reflection.h"

namespace engine {

TT_REGISTER(RectTransform, Transform, t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform& RectTransform::Place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = pos;
  sizeDelta = size;
  return *this;
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  // Negative because the insets shrink the parent's size: left 10 and right 30 give a width delta
  // of -40 and a centre shift of -10.
  sizeDelta = glm::vec2(-(left + right), -(bottom + top));
  anchoredPosition = glm::vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
  return *this;
}

}  // namespace engine
