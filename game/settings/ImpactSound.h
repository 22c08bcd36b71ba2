#pragma once
// ImpactSound: the bang heard when its object runs into something: a solid collision with an
// object tagged `tag` plays `clip` once on `source`, over whatever it already plays. The
// mission's trucks carry one for the obstacles ("Hardle"). Contacts with other tags are silent.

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

  void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace game
