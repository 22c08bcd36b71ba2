/*
 * Keeps a pulse going by having each step's callback start the opposite step.
 */
#include "ui/effects/bubbleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/effects/Pulse.h"

namespace game {

TT_REGISTER(bubbleEffect, engine::Behaviour, t) { t.field("id", &bubbleEffect::id); }

void bubbleEffect::Start() {
  if (TweensReady(*this)) Down();
}

void bubbleEffect::Down() {
  // The callback captures a Ref instead of a raw this; when Get() returns null, no further step
  // starts.
  id = PulseStep(gameObject(), kDown, kStep, [self = engine::Ref<bubbleEffect>(this)] {
    if (bubbleEffect* b = self.Get()) b->Up();
  });
}

void bubbleEffect::Up() {
  id = PulseStep(gameObject(), kUp, kStep, [self = engine::Ref<bubbleEffect>(this)] {
    if (bubbleEffect* b = self.Get()) b->Down();
  });
}

}  // namespace game
