#include "game/settings/ImpactSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/PhysicsComponents.h"

namespace game {

TT_REGISTER(ImpactSound, engine::Behaviour, t) {
  t.field("source", &ImpactSound::source)
      .field("clip", &ImpactSound::clip)
      .field("tag", &ImpactSound::tag)
      .field("lastSpeed", &ImpactSound::lastSpeed);
}

ImpactSound::Bang ImpactSound::ForSpeed(float speed) {
  const float k = std::isfinite(speed) ? std::clamp(std::abs(speed) / kFullSpeed, 0.0f, 1.0f) : 0.0f;
  // Loudness rises steeply at first: a hit at a third of full speed is already two thirds loud.
  return {kSoftest + (1.0f - kSoftest) * std::sqrt(k), 1.15f - 0.3f * k};
}

void ImpactSound::OnCollisionEnter(engine::Collision& collision) {
  if (!source || !collision.gameObject || !collision.gameObject->CompareTag(tag)) return;
  lastSpeed = glm::length(collision.relativeVelocity);
  const Bang bang = ForSpeed(lastSpeed);
  source->pitch = bang.pitch;
  source->PlayOneShot(clip, bang.volume);
}

}  // namespace game
