#pragma once
// MusicLayer: a music source that plays along with SoundManager's music rather than over it.
// A layer written on the tune's beat (the same tempo, a loop as long as the tune's or one that
// divides it) joins the tune where it is: once both play, the layer jumps to the same point of
// its loop, so the player hears one arrangement. It joins again each time its object is shown.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class MusicLayer : public engine::Behaviour {
  TT_TYPE(MusicLayer)
 public:
  /// Set in the scene: the source that plays the layer.
  engine::Ref<engine::AudioSource> layer;

  void OnEnable() override;
  /// Joins the tune on the first frame that both play (the manager starts its music a moment
  /// after its scene starts).
  void Update() override;

  /// True once the layer plays in step with the manager's music.
  bool joined() const { return joined_; }

 private:
  void Join();
  bool joined_ = false;
};

}  // namespace game
