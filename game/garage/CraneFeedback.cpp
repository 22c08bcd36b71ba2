/*
 * Plays a sound and a fading overlay when a hook catches. Hooked starts a countdown, and Update
 * derives both opacities from the time left and hides the overlay at the end.
 */
#include "game/garage/CraneFeedback.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

TT_REGISTER(CraneFeedback, engine::Behaviour, t) {
  t.field("flash", &CraneFeedback::flash)
      .field("flashImage", &CraneFeedback::flashImage)
      .field("flashText", &CraneFeedback::flashText)
      .field("clunk", &CraneFeedback::clunk)
      .field("flashTime", &CraneFeedback::flashTime)
      .field("flashAlpha", &CraneFeedback::flashAlpha)
      .op("Hooked", &CraneFeedback::Hooked);
}

CraneFeedback* CraneFeedback::Active() {
  for (CraneFeedback* f : engine::Engine::current().scenes().FindObjectsOfType<CraneFeedback>()) {
    if (f->enabled()) return f;
  }
  return nullptr;
}

void CraneFeedback::Hooked() {
  ++hooks_;
  if (engine::AudioSource* s = clunk.Get()) s->Play();
  // The floor keeps a zero flashTime from ending the flash before it is shown. A second hook
  // restarts the countdown.
  left_ = std::max(flashTime, 1e-3f);
  if (flash) flash->SetActive(true);
  // Sets the opacities now, so the overlay does not appear with those left from the last fade.
  Update();
}

void CraneFeedback::Update() {
  if (left_ <= 0.0f) return;
  const float k = std::clamp(left_ / std::max(flashTime, 1e-3f), 0.0f, 1.0f);
  if (engine::Image* img = flashImage.Get()) img->color.a = flashAlpha * k;
  // The text stays opaque for the first half, then fades: k 0.5 gives 1 and k 0.25 gives 0.5.
  if (engine::Text* text = flashText.Get()) text->color.a = std::min(1.0f, k * 2.0f);
  left_ -= engine().time().deltaTime();
  if (left_ <= 0.0f && flash) flash->SetActive(false);
}

}  // namespace game
