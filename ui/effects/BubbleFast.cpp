#include "ui/effects/BubbleFast.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "packages/tween/Tween.h"
#include "ui/effects/Pulse.h"

namespace game {

TT_REGISTER(BubbleFast, engine::Behaviour, t) { t.field("id1", &BubbleFast::id1).field("id2", &BubbleFast::id2); }

void BubbleFast::OnEnable() {
  if (TweensReady(*this)) Down();
}

void BubbleFast::OnDisable() {
  if (tween::Tweener::Find(engine())) {
    tween::Cancel(id1);
    tween::Cancel(id2);
  }
  transform().set_localScale(glm::vec3(1.0f));
}

// The next step's callback holds the behaviour itself, small enough for the function to keep
// without an allocation: OnDisable, which comes before the behaviour goes, cancels both tweens.
void BubbleFast::Down() {
  id1 = PulseStep(gameObject(), kDown, kStep, [this] { Up(); });
}

void BubbleFast::Up() {
  id2 = PulseStep(gameObject(), kUp, kStep, [this] { Down(); });
}

}  // namespace game
