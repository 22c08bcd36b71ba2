#include "game/settings/ImpactSound.h"

#include "engine/core/PhysicsComponents.h"
#include "engine/core/GameObject.h"

namespace game {

TT_REGISTER(ImpactSound, engine::Behaviour, t) {
  t.field("source", &ImpactSound::source).field("clip", &ImpactSound::clip).field("tag", &ImpactSound::tag);
}

void ImpactSound::OnCollisionEnter(engine::Collision& collision) {
  if (!source || !collision.gameObject || !collision.gameObject->CompareTag(tag)) return;
  source->PlayOneShot(clip);
}

}  // namespace game
