#pragma once
// ImpactSound: the bang heard when its object runs into something: a solid collision with an
// object tagged `tag` plays `clip` once on `source`, over whatever it already plays, louder the
// faster the two met (the source's volume is set for each bang). The mission's trucks carry one
// for the obstacles ("Hardle"). Contacts with other tags are silent.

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
  float volume = 1.0f;      // the loudest bang
  float fullSpeed = 12.0f;  // m/s from which a bang is at `volume`

  /// m/s the two sides met at in the last bang (the contact's relative speed).
  float lastSpeed = 0.0f;

  /// The share of `volume` a hit at `speed` m/s plays at: 0.25 for a touch, rising with the
  /// speed to 1 at `fullSpeed`.
  float LoudnessFor(float speed) const;

  void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace game
