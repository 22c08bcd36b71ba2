#include "game/settings/ImpactSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/GameObject.h"

namespace game {

TT_REGISTER(ImpactSound, engine::Behaviour, t) {
  t.field("source", &ImpactSound::source)
      .field("clip", &ImpactSound::clip)
      .field("tag", &ImpactSound::tag)
      .field("volume", &ImpactSound::volume)
      .field("fullSpeed", &ImpactSound::fullSpeed)
      .field("lastSpeed", &ImpactSound::lastSpeed);
}

float ImpactSound::LoudnessFor(float speed) const {
  if (!std::isfinite(speed)) return 1.0f;
  if (!(fullSpeed > 0.0f)) return 1.0f;
  return std::clamp(0.25f + 0.75f * std::fabs(speed) / fullSpeed, 0.25f, 1.0f);
}

void ImpactSound::OnCollisionEnter(engine::Collision& collision) {
  if (!source || !collision.gameObject || !collision.gameObject->CompareTag(tag)) return;
  lastSpeed = glm::length(collision.relativeVelocity);
  source->volume = volume * LoudnessFor(lastSpeed);
  source->PlayOneShot(clip);
}

}  // namespace game
