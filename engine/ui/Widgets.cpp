/*
 * Gives canvases, buttons, sliders and scrollbars their behaviour and registers the members of the
 * UI component types by name. Presses, drags and clicks first pass a shared usability test that
 * combines the control's own flags with the canvas groups above it. A usable slider turns the
 * pointer position into a fraction of its track, then into a value, and its setter notifies
 * listeners when the clamped value has changed. Track and handle geometry come from a single
 * function, so the pointer mapping and the handle position rest on the same track ends.
 */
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
TT_REGISTER(Canvas, Behaviour, t) { t.field("sortingOrder", &Canvas::sortingOrder).field("minWidth", &Canvas::minWidth); }
TT_REGISTER(CanvasGroup, Behaviour, t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// Registration lasts from here until OnDestroy takes the same canvas out again, so the two calls
// must stay paired.
void Canvas::Awake() { engine::UiSystem::Of(Engine::current()).RegisterCanvas(*this); }
void Canvas::OnDestroy() { engine::UiSystem::Of(Engine::current()).UnregisterCanvas(*this); }

namespace {
/// Interactable, and every canvas group above it lets interaction through.
bool GroupsAllow(const Selectable& s) {
  // The walk starts at the control's own object, so a group placed there counts too. A disabled
  // group is passed over; a single enabled group that is not interactable blocks the control from
  // any level.
  for (const Transform* t = &s.transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  }
  return true;
}
bool Usable(const Selectable& s) { return s.interactable && s.enabled() && GroupsAllow(s); }
}  // namespace

// Assigned rather than just set, so a press on an unusable button also clears a stale pressed
// state.
void Button::OnPointerDown(const PointerEvent&) { pressed_ = Usable(*this); }
void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEvent&) {
  // Usability is tested again at the click and pressed_ is not consulted, so a button disabled
  // between press and click does not fire.
  if (Usable(*this) && gameObject().activeInHierarchy()) onClick.Invoke();
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order: minValue 10 with maxValue 0 still clamps to 0..10.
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
  // Equal limits would divide by zero, so they give 0. Reversed limits work because both
  // differences change sign: from 10 to 0, the value 7.5 gives 0.25.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

// Lays out the track and handle inside r for the fraction n. Sizes follow the rectangle up to a
// cap in canvas units, which unit converts to the units of r.
Slider::Geometry Slider::GeometryIn(const Rect& r, float unit, float n) const {
  Geometry g;
  n = std::clamp(n, 0.0f, 1.0f);
  if (direction == Direction::LeftToRight) {
    const float thick = std::min(r.height * 0.36f, 16.0f * unit);
    const float knob = std::min(r.height, 46.0f * unit);
    const float cy = r.y + r.height * 0.5f;
    // Half a knob is left free at both ends so the handle stays inside r at n 0 and 1. With r 400
    // by 46 at x 0 and unit 1, the knob is 46 and the track runs from 23 to 377.
    g.track = {r.x + knob * 0.5f, cy - thick * 0.5f, std::max(r.width - knob, 0.0f), thick};
    g.start = {g.track.x, cy};
    g.end = {g.track.x + g.track.width, cy};
    const float hx = g.track.x + g.track.width * n;
    g.handle = {hx - knob * 0.5f, cy - knob * 0.5f, knob, knob};
  } else {
    const float thick = std::min(r.width * 0.3f, 18.0f * unit);
    const float gripW = std::min(r.width, 84.0f * unit);
    const float gripH = std::min(gripW * 0.42f, r.height * 0.3f);
    const float cx = r.x + r.width * 0.5f;
    g.track = {cx - thick * 0.5f, r.y + gripH * 0.5f, thick, std::max(r.height - gripH, 0.0f)};
    g.start = {cx, g.track.y};
    g.end = {cx, g.track.y + g.track.height};
    const float hy = g.track.y + g.track.height * n;
    g.handle = {cx - gripW * 0.5f, hy - gripH * 0.5f, gripW, gripH};
  }
  return g;
}

void Slider::SetFromPointer(const PointerEvent& e) {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  // The world rectangle is what is drawn: one canvas unit in it is its scale.
  const Rect& r = rt->worldRect();
  // A 100-unit-high control drawn 200 high gives 2, which doubles the size caps. A zero height
  // falls back to 1 instead of dividing by zero.
  const float unit = rt->rect().height > 0.0f ? r.height / rt->rect().height : 1.0f;
  // The fraction passed does not matter here: it moves the handle alone, and just the track ends
  // are read below.
  const Geometry g = GeometryIn(r, unit, 0.0f);
  float n = 0.0f;
  if (direction == Direction::LeftToRight) {
    const float len = g.end.x - g.start.x;
    // Measured along the inset track: with ends at 23 and 377, a pointer at 200 gives 0.5. A track
    // of no length gives 0.
    n = len > 0.0f ? (e.position.x - g.start.x) / len : 0.0f;
  } else {
    const float len = g.end.y - g.start.y;
    n = len > 0.0f ? (e.position.y - g.start.y) / len : 0.0f;
  }
  n = std::clamp(n, 0.0f, 1.0f);
  set_value(minValue + n * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (!Usable(*this)) return;
  pressed_ = true;
  SetFromPointer(e);
}
void Slider::OnDrag(const PointerEvent& e) {
  // The press must have begun on this slider while it was usable, so a drag that started elsewhere
  // changes nothing.
  if (pressed_ && Usable(*this)) SetFromPointer(e);
}
void Slider::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Scrollbar::set_value(float v) {
  // The range is fixed at 0..1, and as with the slider an unchanged value returns before the
  // notification.
  float nv = std::clamp(v, 0.0f, 1.0f);
  if (nv == value_) return;
  value_ = nv;
  onValueChanged.Invoke(value_);
}

}  // namespace engine
