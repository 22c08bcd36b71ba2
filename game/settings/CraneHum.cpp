/*
 * Turns the positions of two sliders into the volume and pitch of one looping source. Each Update
 * measures both levers with Drive, eases a loudness level towards on or off, and hands the result
 * to DriveLoop. The level and the last push persist between frames, so a released lever fades out
 * instead of cutting off.
 */
#include "game/settings/CraneHum.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/garage/CraneMotion.h"
#include "game/settings/TruckSounds.h"

namespace game {

TT_REGISTER(CraneHum, engine::Behaviour, t) {
  t.field("RotateSlider", &CraneHum::RotateSlider)
      .field("MoveSlider", &CraneHum::MoveSlider)
      .field("source", &CraneHum::source)
      .op("humming", &CraneHum::humming);
}

namespace {
constexpr float kEaseIn = 0.04f;   // seconds
constexpr float kEaseOut = 0.08f;  // seconds
constexpr float kVolume = 0.35f;
constexpr float kSecondLever = 0.1f;  // louder with both levers held
}  // namespace

float CraneHum::Drive(const engine::Slider* lever) {
  if (!lever || !lever->interactable || !lever->gameObject().activeInHierarchy()) return 0.0f;
  const float v = lever->value();
  if (!std::isfinite(v)) return 0.0f;
  // A slider with an empty or reversed range, or a NaN span, counts as not pushed.
  const float span = lever->maxValue - lever->minValue;
  if (!(span > 0)) return 0.0f;
  if (v > crane::kLeverHigh)
    return std::clamp((v - crane::kLeverHigh) / (lever->maxValue - crane::kLeverHigh), 0.0f, 1.0f);
  if (v < crane::kLeverLow)
    return std::clamp((crane::kLeverLow - v) / (crane::kLeverLow - lever->minValue), 0.0f, 1.0f);
  return 0.0f;
}

void CraneHum::OnEnable() {
  humming_ = false;
  level_ = push_ = 0.0f;
}

// Update no longer runs once disabled, so the fade can't finish there; the loop is driven to zero
// volume at once.
void CraneHum::OnDisable() { DriveLoop(source.Get(), 0.0f, 1.0f); }

void CraneHum::Update() {
  const float a = Drive(RotateSlider.Get());
  const float b = Drive(MoveSlider.Get());
  humming_ = engine().time().timeScale() > 0.0f && (a > 0.0f || b > 0.0f);
  const float dt = engine().time().unscaledDeltaTime();
  const float target = humming_ ? 1.0f : 0.0f;
  // Exponential easing keeps the fade independent of frame rate: a 0.04 s step while easing in
  // closes about 63% of the gap. Unscaled time lets the fade go on while the time scale is 0.
  if (dt > 0) level_ += (target - level_) * (1.0f - std::exp(-dt / (target > level_ ? kEaseIn : kEaseOut)));
  // Updated only while humming, so the pitch holds during the fade. Both levers at full give 1.1,
  // hence volume 0.46 and pitch 1.175 at full level.
  if (humming_) push_ = std::max(a, b) + ((a > 0.0f && b > 0.0f) ? kSecondLever : 0.0f);
  DriveLoop(source.Get(), (kVolume + 0.1f * push_) * level_, 0.9f + 0.25f * push_);
}

}  // namespace game
