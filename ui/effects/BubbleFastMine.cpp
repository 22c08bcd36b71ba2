#include "ui/effects/BubbleFastMine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "packages/tween/Tween.h"
#include "ui/effects/Pulse.h"

namespace game {

TT_REGISTER(BubbleFastMine, engine::Behaviour, t) {
  t.field("id1", &BubbleFastMine::id1).field("id2", &BubbleFastMine::id2);
}

void BubbleFastMine::OnEnable() {
  if (TweensReady(*this)) Down();
}

void BubbleFastMine::OnDisable() {
  if (!tween::Tweener::Find(engine())) return;
  tween::Cancel(id1);
  tween::Cancel(id2);
}

// The next step's callback holds the behaviour itself, small enough for the function to keep
// without an allocation: OnDisable, which comes before the behaviour goes, cancels both tweens.
void BubbleFastMine::Down() {
  id1 = PulseStep(gameObject(), kDown, kStep, [this] { Up(); });
}

void BubbleFastMine::Up() {
  id2 = PulseStep(gameObject(), kUp, kStep, [this] { Down(); });
}

}  // namespace game
