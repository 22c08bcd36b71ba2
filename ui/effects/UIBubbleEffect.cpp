/*
 * Pulses an element between a start and an end, repeatedly and on request. A named repeating call
 * runs Bubble(), whose completion hands over to popingEffect() for the way back.
 */
#include "ui/effects/UIBubbleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "packages/tween/Tween.h"
#include "ui/effects/Pulse.h"

namespace game {

TT_REGISTER(UIBubbleEffect, engine::Behaviour, t) {
  t.field("EndScale", &UIBubbleEffect::EndScale)
      .field("ScaleTime", &UIBubbleEffect::ScaleTime)
      .field("StartScale", &UIBubbleEffect::StartScale)
      .op("StartBubbleEffect", &UIBubbleEffect::StartBubbleEffect)
      .op("StopBubbleEffect", &UIBubbleEffect::StopBubbleEffect)
      .op("popingEffect", &UIBubbleEffect::popingEffect);
}

void UIBubbleEffect::StartBubbleEffect() {
  if (!TweensReady(*this)) return;
  // The first pulse comes after one ScaleTime, not at once.
  InvokeRepeating(kRepeatCall, ScaleTime, ScaleTime, [self = engine::Ref<UIBubbleEffect>(this)] {
    if (UIBubbleEffect* b = self.Get()) b->Bubble();
  });
}

void UIBubbleEffect::StopBubbleEffect() {
  // Cancelled before the tweens are completed, so no further pulse is due.
  CancelInvoke(kRepeatCall);
  if (tween::Tweener::Find(engine())) tween::CompleteAll();
}

void UIBubbleEffect::popingEffect() {
  if (!TweensReady(*this)) return;
  tween::ScaleTo(gameObject(), StartScale, ScaleTime / 2).Unscaled();
}

void UIBubbleEffect::OnDisable() { CancelInvoke(kRepeatCall); }

// Each way takes half of ScaleTime: with 1, 0.5 s out and 0.5 s back fill one period.
void UIBubbleEffect::Bubble() {
  tween::ScaleTo(gameObject(), EndScale, ScaleTime / 2).Unscaled().OnComplete([self = engine::Ref<UIBubbleEffect>(this)] {
    if (UIBubbleEffect* b = self.Get()) b->popingEffect();
  });
}

}  // namespace game
