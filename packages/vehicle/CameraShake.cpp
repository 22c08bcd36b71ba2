#include "packages/vehicle/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace vehicle {

TT_REGISTER(CameraShake, engine::Behaviour, t) {
  t.field("amplitude", &CameraShake::amplitude)
      .field("duration", &CameraShake::duration)
      .field("frequency", &CameraShake::frequency)
      .op("Kick", &CameraShake::Kick);
}

void CameraShake::Kick(float strength) {
  const float s = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
  if (s <= 0.0f || duration <= 0.0f) return;
  const float now = left_ > 0.0f ? strength_ * left_ / duration : 0.0f;  // what is left of a running shake
  if (s < now) return;
  strength_ = s;
  left_ = duration;
  elapsed_ = 0.0f;
}

void CameraShake::TakeOffsetAway() {
  if (offset_ == glm::vec3(0.0f)) return;
  transform().set_position(transform().position() - offset_);
  offset_ = glm::vec3(0.0f);
}

void CameraShake::Update() { TakeOffsetAway(); }

void CameraShake::OnDisable() { TakeOffsetAway(); }

void CameraShake::LateUpdate() {
  TakeOffsetAway();  // when Update did not run (the object was shown this frame)
  if (left_ <= 0.0f) return;
  const float dt = engine::Engine::current().time().deltaTime();
  elapsed_ += dt;
  left_ = std::max(0.0f, left_ - dt);
  if (left_ <= 0.0f) return;
  // Two sways at unrelated rates across and up the view, dying away with the square of the
  // time left, so the shake is sharp at the knock and fades without a jolt.
  const float fade = left_ / duration;
  const float a = amplitude * strength_ * fade * fade;
  const float w = 2.0f * 3.14159265f * frequency * elapsed_;
  offset_ = (transform().right() * std::sin(w) + transform().up() * 0.6f * std::sin(w * 1.37f + 1.1f)) * a;
  transform().set_position(transform().position() + offset_);
}

}  // namespace vehicle
