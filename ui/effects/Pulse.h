#pragma once
// One step of a pulse (bubble effect): scales an element by a factor from the scale it has
// at that moment, in real time (so pulses go on while the game is paused), then hands over
// to the next step. The pulse behaviours chain a down step and an up step forever.

#include <functional>

namespace engine {
class Behaviour;
class GameObject;
}  // namespace engine

namespace game {

/// Whether the tweening library is installed; logs an error naming `who` when it is not.
/// Effects that start tweens check it at their entry points and do nothing without it.
bool TweensReady(const engine::Behaviour& who);

/// Tweens the local scale of `object` to its current scale x `factor` over `seconds` of real
/// time with in-out sine easing; `then` runs when the tween completes. Returns the tween's
/// id. Main thread only; needs TweensReady().
int PulseStep(engine::GameObject& object, float factor, float seconds, std::function<void()> then);

}  // namespace game
