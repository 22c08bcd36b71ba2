#pragma once
// CraneFeedback: what the player sees and hears at the moment the hook catches the car: a
// clunk and a flash over the screen with "HOOKED!" in it, fading out over `flashTime` game
// seconds. Both hook handlers trigger it through the shared hook completion, once per hook.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class CraneFeedback : public engine::Behaviour {
  TT_TYPE(CraneFeedback)
 public:
  engine::Ref<engine::GameObject> flash;  // the overlay: hidden until the hook catches
  engine::Ref<engine::Image> flashImage;  // its full-screen tint, faded out
  engine::Ref<engine::Text> flashText;    // its "HOOKED!", faded out with it
  engine::Ref<engine::AudioSource> clunk;
  float flashTime = 0.8f;
  float flashAlpha = 0.55f;

  /// The feedback of the active scene, or nullptr.
  static CraneFeedback* Active();

  /// The hook has caught: plays the clunk and starts the flash.
  void Hooked();
  /// How many times the hook has caught since the scene started.
  int hooks() const { return hooks_; }

  void Update() override;

 private:
  float left_ = 0.0f;
  int hooks_ = 0;
};

}  // namespace game
