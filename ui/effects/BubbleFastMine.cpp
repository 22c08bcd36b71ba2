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

void BubbleFastMine::Down() {
  id1 = PulseStep(gameObject(), kDown, kStep, [self = engine::Ref<BubbleFastMine>(this)] {
    if (BubbleFastMine* b = self.Get()) b->Up();
  });
}

void BubbleFastMine::Up() {
  id2 = PulseStep(gameObject(), kUp, kStep, [self = engine::Ref<BubbleFastMine>(this)] {
    if (BubbleFastMine* b = self.Get()) b->Down();
  });
}

}  // namespace game
