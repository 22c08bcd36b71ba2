/*
 * Gives the pulse effects their single scale step and the check for the tweening library that must
 * come first.
 */
#include "ui/effects/Pulse.h"

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "packages/tween/Tween.h"

namespace game {

bool TweensReady(const engine::Behaviour& who) {
  if (tween::Tweener::Find(who.engine())) return true;
  engine::log().Error(who.Type().name + " on '" + who.gameObject().name +
                      "' cannot animate: the tweening library is not installed");
  return false;
}

// The target is fixed at the call: from scale 1, factor 0.92 ends at 0.92, where the next step
// starts.
int PulseStep(engine::GameObject& object, float factor, float seconds, std::function<void()> then) {
  return tween::ScaleTo(object, object.transform().localScale() * factor, seconds)
      .Ease(tween::Ease::InOutSine)
      .Unscaled()
      .OnComplete(std::move(then));
}

}  // namespace game
