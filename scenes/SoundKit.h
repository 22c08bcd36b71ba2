#pragma once
// The sound objects that scene builders add: the persistent sound object, and the binding of
// a control or a panel to one of its effects.

#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "game/settings/SoundManager.h"

namespace scenes {

/// Adds a root "SoundManager" object. The first one of the run survives every scene load and
/// plays the menu music (`isMainMenu`) or the mission music; a later copy destroys itself.
game::SoundManager& BuildSoundManager(engine::Scene& scene, bool isMainMenu);

/// Makes `button` play one of SoundManager's effects when clicked, for example
/// `BindSound(b, &game::SoundManager::PlayClickSound)`. Nothing plays while no manager lives.
void BindSound(engine::Button& button, void (game::SoundManager::*effect)());

/// Makes `object` play one of SoundManager's effects each time it is shown, for example a
/// result dialogue with `&game::SoundManager::PlaySuccess`.
void SoundOnShow(engine::GameObject& object, void (game::SoundManager::*effect)());

}  // namespace scenes
