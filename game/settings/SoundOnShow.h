#pragma once
// SoundOnShow: plays one of SoundManager's effects each time its object is shown, for a
// dialogue that opens with a sound (the result screen's success and failure). Nothing plays
// while no manager lives, or before the manager's set-up has made its effects source.

#include "engine/core/Behaviour.h"
#include "game/settings/SoundManager.h"

namespace game {

class SoundOnShow : public engine::Behaviour {
  TT_TYPE(SoundOnShow)
 public:
  /// Set in the scene: the effect, for example &SoundManager::PlaySuccess.
  void (SoundManager::*effect)() = nullptr;

  void OnEnable() override;
};

}  // namespace game
