#include "packages/tween/Easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The "in" forms. Every other form below is built from one of them, so that each
// equation is written once.

float Linear(float t) { return t; }
float QuadIn(float t) { return t * t; }
float CubicIn(float t) { return t * t * t; }
float QuartIn(float t) { return (t * t) * (t * t); }
float QuintIn(float t) { return (t * t) * (t * t) * t; }
float SineIn(float t) { return 1.0f - std::cos(t * (kPi / 2.0f)); }
float CircIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }

// 2^(10 (t - 1)); pinned to 0 at t = 0, where the formula leaves 2^-10.
float ExpoIn(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)); }

// Overshoots of the back curves; the in-out form uses a larger one so that it too
// overshoots by about 10 % of the whole change, at each end.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Periods of the elastic curves, in units of the tween (in-out: of each half).
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.3f * 1.5f;

// t^2 ((s + 1) t - s), as t^2 (s (t - 1) + t) so that t = 1 gives exactly 1. Dips to
// about -0.1 before rising, for the customary s.
float Back(float t, float s) { return t * t * (s * (t - 1.0f) + t); }
float BackIn(float t) { return Back(t, kBack); }
float BackInForInOut(float t) { return Back(t, kBackInOut); }

// Penner's in-elastic with amplitude 1 and phase shift a quarter period,
// -2^(10 (t - 1)) sin((t - 1 - p/4) 2 pi / p), written as the equal cosine form.
// Pinned to 0 at t = 0, where the formula leaves a remainder below 2^-10.
float Elastic(float t, float period) {
  if (t <= 0.0f) return 0.0f;
  const float u = 1.0f - t;
  return std::exp2(-10.0f * u) * std::cos(u * (2.0f * kPi / period));
}
float ElasticIn(float t) { return Elastic(t, kElasticPeriod); }
float ElasticInForInOut(float t) { return Elastic(t, kElasticInOutPeriod); }

// Penner's out-bounce: a fall from 0 to 1 and three ever smaller bounces on 1.
float BounceOut(float t) {
  constexpr float k = 7.5625f;
  if (t < 1.0f / 2.75f) return k * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

// 1 - F(1 - t): turns an "in" curve into its "out" curve and back.
template <Curve F>
float Mirror(float t) {
  return 1.0f - F(1.0f - t);
}

// The "in" curve F over the first half, scaled to reach 1/2, and its mirror over the second.
template <Curve F>
float InOut(float t) {
  return t < 0.5f ? 0.5f * F(2.0f * t) : 1.0f - 0.5f * F(2.0f - 2.0f * t);
}

// A damped wobble that starts fast, overshoots 1 and settles on it.
float Spring(float t) {
  const float rest = 1.0f - t;
  const float wobble = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(rest, 2.2f);
  return (wobble + t) * (1.0f + 1.2f * rest);
}

// A kick out and back: a sine of period 0.3 decaying by 2^(-10 t); 0 at both ends.
float Punch(float t) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  constexpr float kPeriod = 0.3f;
  return std::exp2(-10.0f * t) * std::sin(t * (2.0f * kPi / kPeriod));
}

struct CurveEntry {
  Ease ease;
  std::string_view name;
  Curve curve;
};

constexpr Curve kDefaultCurve = Mirror<QuadIn>;

// The one table of curves: each value's name and function together, in enum order.
constexpr std::array<CurveEntry, kEaseCount> kCurves{{
    {Ease::Linear, "linear", Linear},
    {Ease::InQuad, "easeInQuad", QuadIn},
    {Ease::OutQuad, "easeOutQuad", Mirror<QuadIn>},
    {Ease::InOutQuad, "easeInOutQuad", InOut<QuadIn>},
    {Ease::InCubic, "easeInCubic", CubicIn},
    {Ease::OutCubic, "easeOutCubic", Mirror<CubicIn>},
    {Ease::InOutCubic, "easeInOutCubic", InOut<CubicIn>},
    {Ease::InQuart, "easeInQuart", QuartIn},
    {Ease::OutQuart, "easeOutQuart", Mirror<QuartIn>},
    {Ease::InOutQuart, "easeInOutQuart", InOut<QuartIn>},
    {Ease::InQuint, "easeInQuint", QuintIn},
    {Ease::OutQuint, "easeOutQuint", Mirror<QuintIn>},
    {Ease::InOutQuint, "easeInOutQuint", InOut<QuintIn>},
    {Ease::InSine, "easeInSine", SineIn},
    {Ease::OutSine, "easeOutSine", Mirror<SineIn>},
    {Ease::InOutSine, "easeInOutSine", InOut<SineIn>},
    {Ease::InExpo, "easeInExpo", ExpoIn},
    {Ease::OutExpo, "easeOutExpo", Mirror<ExpoIn>},
    {Ease::InOutExpo, "easeInOutExpo", InOut<ExpoIn>},
    {Ease::InCirc, "easeInCirc", CircIn},
    {Ease::OutCirc, "easeOutCirc", Mirror<CircIn>},
    {Ease::InOutCirc, "easeInOutCirc", InOut<CircIn>},
    {Ease::InBack, "easeInBack", BackIn},
    {Ease::OutBack, "easeOutBack", Mirror<BackIn>},
    {Ease::InOutBack, "easeInOutBack", InOut<BackInForInOut>},
    {Ease::InElastic, "easeInElastic", ElasticIn},
    {Ease::OutElastic, "easeOutElastic", Mirror<ElasticIn>},
    {Ease::InOutElastic, "easeInOutElastic", InOut<ElasticInForInOut>},
    {Ease::InBounce, "easeInBounce", Mirror<BounceOut>},
    {Ease::OutBounce, "easeOutBounce", BounceOut},
    {Ease::InOutBounce, "easeInOutBounce", InOut<Mirror<BounceOut>>},
    {Ease::Spring, "easeSpring", Spring},
    {Ease::Punch, "punch", Punch},
    {Ease::NotUsed, "notUsed", kDefaultCurve},
}};

constexpr bool InEnumOrder() {
  for (int i = 0; i < kEaseCount; ++i) {
    if (static_cast<int>(kCurves[i].ease) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "kCurves must list every Ease once, in enum order");
// That every entry has a curve, and that NotUsed evaluates as kDefaultEase, is checked by the
// tests: comparing function pointers is not a constant expression under the undefined-behaviour
// sanitizer.

// Out-of-range values (a bad cast from data) read as NotUsed.
const CurveEntry& Entry(Ease ease) {
  const auto index = static_cast<unsigned>(ease);
  return kCurves[index < static_cast<unsigned>(kEaseCount) ? index : static_cast<unsigned>(Ease::NotUsed)];
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Plain compares, not std::fmin/fmax (library calls); NaN fails the first and reads as 0.
  t = t > 0.0f ? t : 0.0f;
  t = t < 1.0f ? t : 1.0f;
  return Entry(ease).curve(t);
}

Curve CurveOf(Ease ease) { return Entry(ease).curve; }

float Lerp(Ease ease, float from, float to, float t) {
  // std::lerp is exact at both ends and extrapolates for overshooting curves.
  return std::lerp(from, to, Evaluate(ease, t));
}

std::string_view EaseName(Ease ease) { return Entry(ease).name; }

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const CurveEntry& entry : kCurves) {
    if (entry.name == name) return entry.ease;
  }
  return std::nullopt;
}

}  // namespace tween
