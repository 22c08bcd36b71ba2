#pragma once
// Builder: the handle a tween-starting call returns, for setting the tween up at the call site
// and reading its id:
//
//   int id = tween::ScaleTo(obj, glm::vec3(1.1f), 0.3f)
//                .Ease(tween::Ease::InOutBounce).Delay(0.1f).PingPong().Unscaled().OnComplete(fn);
//
// The tween exists from the starting call on, with these defaults: the library's default
// curve, no delay, once, game time, no callbacks. Set it up before the next frame; once the
// tween has ended, setters do nothing. A builder is a small copyable handle and owns nothing.

#include <array>
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "packages/tween/Easing.h"

namespace tween {

class Tweener;

/// A tween value as up to four floats.
template <class V>
struct Floats;
template <>
struct Floats<float> {
  static std::array<float, 4> Of(float v) { return {v, 0, 0, 0}; }
};
template <>
struct Floats<glm::vec2> {
  static std::array<float, 4> Of(glm::vec2 v) { return {v.x, v.y, 0, 0}; }
};
template <>
struct Floats<glm::vec3> {
  static std::array<float, 4> Of(glm::vec3 v) { return {v.x, v.y, v.z, 0}; }
};
template <>
struct Floats<glm::vec4> {
  static std::array<float, 4> Of(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }
};

class BuilderBase {
 public:
  /// The tween's id: unique, increasing from 1.
  int id() const { return id_; }
  operator int() const { return id_; }

 protected:
  BuilderBase(Tweener& tweener, std::uint32_t at, int id) : tweener_(&tweener), at_(at), id_(id) {}
  void SetEase(Ease ease);
  void SetDelay(float seconds);
  void SetPingPong(int roundTrips);
  void SetUnscaled(bool unscaled);
  void SetFrom(const float* value);
  void SetOnComplete(std::function<void()> fn);
  void SetOnUpdate(std::function<void(float)> fn);

 private:
  friend class Tweener;
  Tweener* tweener_;
  std::uint32_t at_;  // where the tween lay when it started: the first place looked at
  int id_;
};

template <class V>
class Builder : public BuilderBase {
 public:
  /// The easing curve; Ease::NotUsed means the library default (kDefaultEase).
  Builder& Ease(tween::Ease ease) {
    SetEase(ease);
    return *this;
  }
  /// Seconds to wait, on the tween's own clock, before reading the start value and starting.
  Builder& Delay(float seconds) {
    SetDelay(seconds);
    return *this;
  }
  /// There and back, forever (roundTrips <= 0) or for `roundTrips` round trips; each way
  /// takes the duration.
  Builder& PingPong(int roundTrips = -1) {
    SetPingPong(roundTrips);
    return *this;
  }
  /// Real time (runs while the time scale is 0) when true; game time when false.
  Builder& Unscaled(bool unscaled = true) {
    SetUnscaled(unscaled);
    return *this;
  }
  /// Start from `value` instead of the property's value when the tween starts. It is written
  /// when the tween starts, not during the delay. For MoveBy the end is this plus the offset.
  Builder& From(const V& value) {
    SetFrom(Floats<V>::Of(value).data());
    return *this;
  }
  /// Called once when the tween ends by itself, by CompleteAll(), or by a cancel that asks
  /// for it. Never called when the target was destroyed. May start or cancel tweens.
  Builder& OnComplete(std::function<void()> fn) {
    SetOnComplete(std::move(fn));
    return *this;
  }
  /// Called after every step with the eased fraction of the way from start to end.
  Builder& OnUpdate(std::function<void(float)> fn) {
    SetOnUpdate(std::move(fn));
    return *this;
  }

 private:
  friend class Tweener;
  Builder(Tweener& tweener, std::uint32_t at, int id) : BuilderBase(tweener, at, id) {}
};

}  // namespace tween
