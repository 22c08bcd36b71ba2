/*
 * Turns the truck's motion and controls into a volume and pitch for three looping sources. Each
 * frame Update measures the ground velocity, decides whether the truck is heard at all, then eases
 * one level per loop and passes level times loudness to DriveLoop, which starts and stops the
 * source. Muting only moves the levels' targets to zero. The levels ease on unscaled time, so
 * loops still fade out when the game clock stops, while velocity is measured on game time.
 */
#include "game/settings/TruckSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "packages/vehicle/BulletMotion.h"
#include "packages/vehicle/DashboardDisplay.h"

namespace game {

TT_REGISTER(TruckSounds, engine::Behaviour, t) {
  t.field("vehicle", &TruckSounds::vehicle)
      .field("engineSource", &TruckSounds::engineSource)
      .field("tyreSource", &TruckSounds::tyreSource)
      .field("beeperSource", &TruckSounds::beeperSource)
      .op("squealing", &TruckSounds::squealing)
      .op("beeping", &TruckSounds::beeping);
}

namespace {

/// Loudness below which a loop counts as silent and stops.
constexpr float kSilent = 0.01f;
/// Seconds each ease takes to cover about two thirds of its way.
constexpr float kEngineEase = 0.12f;
constexpr float kEngineEaseOut = 0.06f;
constexpr float kTyreEaseIn = 0.05f;
constexpr float kTyreEaseOut = 0.15f;
constexpr float kBeeperEase = 0.03f;
constexpr float kMotionEase = 0.08f;
/// A jump faster than this (m/s) is the truck being placed, not driven.
constexpr float kPlaced = 60.0f;

// Exponential approach, independent of frame rate: a step of dt equal to `seconds` covers about
// 63% of the gap, and two half steps cover the same.
float Ease(float from, float to, float seconds, float dt) {
  if (dt <= 0) return from;
  return from + (to - from) * (1.0f - std::exp(-dt / seconds));
}

// NaN and both infinities give 0, so a broken input reads as silence or idle rather than as full.
float Clamp01(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void DriveLoop(engine::AudioSource* source, float volume, float pitch) {
  if (!source) return;
  if (volume > kSilent) {
    source->volume = volume;
    source->pitch = pitch;
    if (!source->isPlaying()) source->Play();
  } else if (source->isPlaying()) {
    source->volume = 0.0f;
    source->Stop();
  }
}

// Pitch runs from 1.0 at unloaded idle to 2.36 at full revs and load, volume from 0.1 to 0.3.
TruckSounds::EngineTone TruckSounds::EngineFor(float revs, float load) {
  revs = Clamp01(revs);
  load = Clamp01(load);
  return {1.0f + 1.3f * revs + 0.06f * load, 0.1f + 0.08f * revs + 0.12f * load};
}

float TruckSounds::Revs(float rpm, float idleRpm, float maxRpm) {
  // Written as a negation so that NaN limits are caught along with equal or reversed ones. With
  // idle 600 and maximum 2600, 1100 rpm gives 0.25.
  if (!(maxRpm > idleRpm)) return 0.0f;
  return Clamp01((rpm - idleRpm) / (maxRpm - idleRpm));
}

void TruckSounds::OnEnable() {
  hasPosition_ = false;
  velocity_ = glm::vec3(0.0f);
  slip_ = 0.0f;
  squeal_ = beep_ = false;
  engineLevel_ = tyreLevel_ = beeperLevel_ = tyreVolume_ = 0.0f;
}

void TruckSounds::OnDisable() {
  // Update no longer runs once disabled, so the loops are stopped at once instead of faded.
  for (engine::AudioSource* s : {engineSource.Get(), tyreSource.Get(), beeperSource.Get()}) DriveLoop(s, 0.0f, 1.0f);
}

bool TruckSounds::Heard() const {
  if (engine().time().timeScale() <= 0.0f) return false;
  const vehicle::VehicleController* drive = vehicle.Get();
  return !drive || !drive->dashboard || drive->dashboard->gameObject().activeInHierarchy();
}

void TruckSounds::UpdateMotion(const vehicle::VehicleController& drive, float dt) {
  const engine::Transform& body = drive.transform();
  const glm::vec3 at = body.position();
  if (dt > 0 && hasPosition_) {
    glm::vec3 v = (at - lastPosition_) / dt;
    v.y = 0.0f;
    // A 3 m jump in a 0.02 s frame reads as 150 m/s; zeroing the velocity keeps such a move from
    // squealing.
    if (std::hypot(v.x, v.z) > kPlaced) {
      velocity_ = glm::vec3(0.0f);
    } else {
      velocity_ += (v - velocity_) * (1.0f - std::exp(-dt / kMotionEase));
    }
  }
  // A frame without game time keeps the old position, so the next measured step includes any
  // movement made meanwhile.
  if (dt > 0 || !hasPosition_) lastPosition_ = at;
  hasPosition_ = true;
  const glm::vec3 right = body.right();
  slip_ = velocity_.x * right.x + velocity_.z * right.z;
}

void TruckSounds::Update() {
  if (!vehicle) vehicle = gameObject().GetComponent<vehicle::VehicleController>();
  const vehicle::VehicleController* drive = vehicle.Get();
  const float wall = engine().time().unscaledDeltaTime();
  if (!drive) return;
  UpdateMotion(*drive, engine().time().deltaTime());
  const bool heard = Heard();

  // The engine.
  const bool reversing = drive->gear() < 0 || drive->speed() < -kReverseRoll;
  const vehicle::Controls& c = drive->input;
  // In reverse the brake control supplies the load instead of the throttle.
  load_ = Ease(load_, Clamp01(reversing ? c.brake : c.throttle), kEngineEase, wall);
  const vehicle::BulletMotion* model = drive->bulletMotion();
  if (drive->rpm() > 0 && model) {
    revs_ = Revs(drive->rpm(), model->tuning().idleRpm, model->tuning().maxRpm);
  } else {
    revs_ = drive->handling.maxSpeed > 0 ? Clamp01(std::abs(drive->speed()) / drive->handling.maxSpeed) : 0.0f;
  }
  const EngineTone tone = EngineFor(revs_, load_);
  engineLevel_ = Ease(engineLevel_, heard ? 1.0f : 0.0f, heard ? kEngineEase : kEngineEaseOut, wall);
  DriveLoop(engineSource.Get(), tone.volume * engineLevel_, tone.pitch);

  // The tyres.
  const float sideways = std::abs(slip_);
  const float ground = std::hypot(velocity_.x, velocity_.z);
  // Two thresholds stop flutter: 1.5 m/s sideways keeps a squeal going but does not start one.
  const bool sliding = ground > kSlipMinSpeed && sideways > (squeal_ ? kSlipEnd : kSlipStart);
  const bool braking = drive->speed() > kBrakeSqueal && std::max(c.brake, c.handbrake) >= kHardBrake && !reversing;
  squeal_ = heard && (sliding || braking);
  float tyreVolume = 0.0f;
  // Sliding at 3.7 m/s sideways gives 0.25 + 0.3 * 0.5 = 0.4. Below, braking at 12 m/s gives
  // 0.325, and the louder of the two wins.
  if (sliding) tyreVolume = 0.25f + 0.3f * Clamp01((sideways - kSlipEnd) / 5.0f);
  if (braking) tyreVolume = std::max(tyreVolume, 0.2f + 0.25f * Clamp01((drive->speed() - kBrakeSqueal) / 12.0f));
  const float tyreTarget = squeal_ ? 1.0f : 0.0f;
  tyreLevel_ = Ease(tyreLevel_, tyreTarget, tyreTarget > tyreLevel_ ? kTyreEaseIn : kTyreEaseOut, wall);
  // Held after the squeal ends, because the fresh value drops to 0 at once and would cut the fade
  // short.
  if (squeal_) tyreVolume_ = tyreVolume;
  DriveLoop(tyreSource.Get(), tyreVolume_ * tyreLevel_, 0.92f + 0.16f * Clamp01(sideways / 8.0f));

  // The beeper.
  beep_ = heard && reversing;
  beeperLevel_ = Ease(beeperLevel_, beep_ ? 1.0f : 0.0f, kBeeperEase, wall);
  DriveLoop(beeperSource.Get(), kBeeperVolume * beeperLevel_, 1.0f);
}

}  // namespace game
