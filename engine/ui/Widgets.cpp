#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

TT_REGISTER(Graphic, Behaviour, t) { t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget); }
TT_REGISTER(Image, Graphic, t) { t.field("sprite", &Image::sprite).field("fillAmount", &Image::fillAmount); }
TT_REGISTER(RawImage, Graphic, t) { t.field("texture", &RawImage::texture); }
TT_REGISTER(Text, Graphic, t) { t.field("text", &Text::text).field("fontSize", &Text::fontSize); }
TT_REGISTER(Selectable, Behaviour, t) { t.field("interactable", &Selectable::interactable); }
TT_REGISTER(Button, Selectable, t) {}
TT_REGISTER(Slider, Selectable, t) {
  t.field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue).op("value", &Slider::value);
}
TT_REGISTER(Scrollbar, Selectable, t) { t.field("size", &Scrollbar::size).op("value", &Scrollbar::value); }
TT_REGISTER(EventTrigger, Behaviour, t) {}
TT_REGISTER(Canvas, Behaviour, t) { t.field("sortingOrder", &Canvas::sortingOrder); }
TT_REGISTER(CanvasGroup, Behaviour, t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Canvas::Awake() { engine::UiSystem::Of(Engine::current()).RegisterCanvas(*this); }
void Canvas::OnDestroy() { engine::UiSystem::Of(Engine::current()).UnregisterCanvas(*this); }

namespace {
/// Interactable, and every canvas group above it lets interaction through.
bool GroupsAllow(const Selectable& s) {
  for (const Transform* t = &s.transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  }
  return true;
}
bool Usable(const Selectable& s) { return s.interactable && s.enabled() && GroupsAllow(s); }
}  // namespace

void Button::OnPointerDown(const PointerEvent&) { pressed_ = Usable(*this); }
void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEvent&) {
  if (Usable(*this) && gameObject().activeInHierarchy()) onClick.Invoke();
}

float Slider::Clamp(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void Slider::set_value(float v) {
  float nv = Clamp(v);
  if (nv == value_) return;  // only a real change notifies
  value_ = nv;
  onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetFromPointer(const PointerEvent& e) {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  const Rect& r = rt->worldRect();
  float n = direction == Direction::LeftToRight ? (r.width > 0 ? (e.position.x - r.x) / r.width : 0.0f)
                                                : (r.height > 0 ? (e.position.y - r.y) / r.height : 0.0f);
  n = std::clamp(n, 0.0f, 1.0f);
  set_value(minValue + n * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (!Usable(*this)) return;
  pressed_ = true;
  SetFromPointer(e);
}
void Slider::OnDrag(const PointerEvent& e) {
  if (pressed_ && Usable(*this)) SetFromPointer(e);
}
void Slider::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Scrollbar::set_value(float v) {
  float nv = std::clamp(v, 0.0f, 1.0f);
  if (nv == value_) return;
  value_ = nv;
  onValueChanged.Invoke(value_);
}

}  // namespace engine
