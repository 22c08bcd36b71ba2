#pragma once
// ImpactSound: the bang heard when its object runs into something: a solid collision with an
// object tagged `tag` plays `clip` once on `source`, over whatever it already plays. The
// mission's trucks carry one for the obstacles ("Hardle"). Contacts with other tags are silent.
// The bang follows the speed of the hit (the contact's relative velocity): a nudge is a soft,
// bright knock, a crash at speed a full, deeper thud.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class ImpactSound : public engine::Behaviour {
  TT_TYPE(ImpactSound)
 public:
  // Set in the scene.
  engine::Ref<engine::AudioSource> source;
  std::string clip;
  std::string tag;
  /// m/s the two sides met at in the last bang (the contact's relative speed).
  float lastSpeed = 0.0f;

  /// The hit speed (m/s) heard at full loudness, and the loudness of the softest hit.
  static constexpr float kFullSpeed = 12.0f;
  static constexpr float kSoftest = 0.25f;
  /// How a hit at `speed` m/s is heard: loudness 0..1 and pitch.
  struct Bang {
    float volume;
    float pitch;
  };
  static Bang ForSpeed(float speed);

  void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace game
