/*
 * Blends an image from a flash colour back to the colour it had before. `left_` is both the
 * countdown and the sign that a flash is running, during which `base_` holds the colour to
 * restore.
 */
#include "game/mission/CrashCounterFlash.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(CrashCounterFlash, engine::Behaviour, t) {
  t.field("box", &CrashCounterFlash::box)
      .field("flashColor", &CrashCounterFlash::flashColor)
      .field("duration", &CrashCounterFlash::duration)
      .op("Flash", &CrashCounterFlash::Flash);
}

void CrashCounterFlash::Show(float redness) {
  if (box) box->color = base_ + (flashColor - base_) * redness;
}

void CrashCounterFlash::Flash() {
  if (!box) return;
  // Saved only when no flash is running; a second flash would otherwise keep a half-red box as its
  // own colour.
  if (left_ <= 0.0f) base_ = box->color;
  left_ = std::max(duration, 0.05f);
  Show(1.0f);
}

void CrashCounterFlash::Update() {
  if (left_ <= 0.0f) return;
  left_ = std::max(0.0f, left_ - engine().time().deltaTime());
  const float t = left_ / std::max(duration, 0.05f);
  // Halfway t is 0.5, so the redness is 0.25; at zero the box has exactly `base_` again.
  Show(t * t);  // red at the crash, most of the way back within half the time
}

// A disabled behaviour gets no more updates, so an unfinished fade would leave the box tinted.
void CrashCounterFlash::OnDisable() {
  if (left_ <= 0.0f) return;
  left_ = 0.0f;
  Show(0.0f);
}

}  // namespace game
