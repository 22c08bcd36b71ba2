#pragma once
// Easing curves of the tweening library: Robert Penner's standard equations plus the
// spring and punch curves. A curve maps the progress of a tween, t in [0, 1], to the
// eased fraction of the way from the start value to the end value.
//
// Constants, the ones the published equations use:
//   back     overshoot s = 1.70158 (in-out: s * 1.525), about 10 % past either end;
//   elastic  amplitude 1, period 0.3 (in-out: 0.45, in units of half the tween);
//   bounce   four parabolas of factor 7.5625 with breaks at 1/2.75, 2/2.75, 2.5/2.75;
//   spring   (sin(pi t (0.2 + 2.5 t^3)) (1 - t)^2.2 + t) (1 + 1.2 (1 - t));
//   punch    2^(-10 t) sin(2 pi t / 0.3), pinned to 0 at both ends.
//
// Every function here is pure, allocation-free and safe from any thread.

#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,
  Punch,
  // Unset: a tween given no curve uses kDefaultEase.
  NotUsed,
};

/// Number of values of Ease, NotUsed included.
inline constexpr int kEaseCount = static_cast<int>(Ease::NotUsed) + 1;

/// The curve a tween gets when its ease is NotUsed: out-quad, fast at first and gently
/// settling, the usual default of tweening libraries for interface motion.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased fraction at progress t (unitless). t is clamped to [0, 1]. Every curve gives
/// 0 at t = 0 and 1 at t = 1 except Punch, which gives 0 at both ends; back, elastic,
/// spring and punch leave [0, 1] in between. NotUsed, and any value outside the enum,
/// evaluates as kDefaultEase.
float Evaluate(Ease ease, float t);

/// A curve as a function of progress already clamped to [0, 1].
using Curve = float (*)(float);
/// The function Evaluate(ease, t) applies to t once clamped: Evaluate(ease, t) ==
/// CurveOf(ease)(clamped t), for callers that look a curve up once and evaluate it often.
Curve CurveOf(Ease ease);

/// The value at progress t of a tween from `from` to `to` along `ease`:
/// from + (to - from) * Evaluate(ease, t). A punch tween ends where it started.
float Lerp(Ease ease, float from, float to, float t);

/// The curve's name as the game's data spells it: "linear", "easeInQuad", "easeOutQuad",
/// "easeInOutQuad", ..., "easeInOutBounce", "easeSpring", "punch", "notUsed". A value
/// outside the enum gives "notUsed".
std::string_view EaseName(Ease ease);

/// The curve named `name` (exact, case-sensitive spelling of EaseName), or nullopt.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace tween
