#pragma once
// The tweening library's calls, as game code writes them:
//
//   tween::Install(engine);                                   // once, at start-up
//   int id = tween::ScaleTo(obj, glm::vec3(1.1f), 0.3f).Ease(tween::Ease::InOutSine).Unscaled();
//   tween::Cancel(id);
//
// Each forwards to the installed Tweener (see Tweener.h for the rules every tween follows and
// TweenBuilder.h for the settings). Main thread only; every call asserts that a Tweener is
// installed. Durations are seconds.

#include <functional>

#include "engine/core/Engine.h"
#include "packages/tween/Tweener.h"

namespace tween {

/// Local position to `to`.
inline Builder<glm::vec3> MoveLocalTo(engine::GameObject& object, glm::vec3 to, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).MoveLocalTo(object, to, seconds);
}
/// Moves by `delta` along the object's own axes (anchored position for a UI object).
inline Builder<glm::vec3> MoveBy(engine::GameObject& object, glm::vec3 delta, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).MoveBy(object, delta, seconds);
}
/// Anchored position of a UI element, or one of its axes, to the target.
inline Builder<glm::vec2> MoveAnchoredTo(engine::RectTransform& rect, glm::vec2 to, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).MoveAnchoredTo(rect, to, seconds);
}
inline Builder<float> MoveAnchoredXTo(engine::RectTransform& rect, float x, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).MoveAnchoredXTo(rect, x, seconds);
}
inline Builder<float> MoveAnchoredYTo(engine::RectTransform& rect, float y, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).MoveAnchoredYTo(rect, y, seconds);
}
/// Local scale to `to`, or to (s, s, s).
inline Builder<glm::vec3> ScaleTo(engine::GameObject& object, glm::vec3 to, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).ScaleTo(object, to, seconds);
}
inline Builder<glm::vec3> ScaleTo(engine::GameObject& object, float uniform, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).ScaleTo(object, uniform, seconds);
}
/// Colour of an Image, Text or RawImage.
inline Builder<engine::Color> ColorTo(engine::Graphic& graphic, engine::Color to, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).ColorTo(graphic, to, seconds);
}
/// Alpha of a graphic's colour, or of a canvas group.
inline Builder<float> AlphaTo(engine::Graphic& graphic, float alpha, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).AlphaTo(graphic, alpha, seconds);
}
inline Builder<float> AlphaTo(engine::CanvasGroup& group, float alpha, float seconds = kDefaultDuration) {
  return Tweener::Of(engine::Engine::current()).AlphaTo(group, alpha, seconds);
}
/// A float from `from` to `to`, handed to `onValue` at every step; optionally owned by an object.
inline Builder<float> Value(float from, float to, float seconds, std::function<void(float)> onValue) {
  return Tweener::Of(engine::Engine::current()).Value(from, to, seconds, std::move(onValue));
}
inline Builder<float> Value(engine::GameObject& owner, float from, float to, float seconds,
                            std::function<void(float)> onValue) {
  return Tweener::Of(engine::Engine::current()).Value(owner, from, to, seconds, std::move(onValue));
}

/// Ends tween `id` where it stands, calling its on-complete if asked; false if none ran.
inline bool Cancel(int id, bool callOnComplete = false) { return Tweener::Of(engine::Engine::current()).Cancel(id, callOnComplete); }
/// Ends every tween that drives or is owned by `object`; returns how many.
inline int Cancel(const engine::GameObject& object, bool callOnComplete = false) {
  return Tweener::Of(engine::Engine::current()).Cancel(object, callOnComplete);
}
/// Completes at once and removes every running tween of the app (see Tweener::CompleteAll).
inline int CompleteAll() { return Tweener::Of(engine::Engine::current()).CompleteAll(); }
inline bool IsTweening(int id) { return Tweener::Of(engine::Engine::current()).IsTweening(id); }
inline bool IsTweening(const engine::GameObject& object) { return Tweener::Of(engine::Engine::current()).IsTweening(object); }

}  // namespace tween
