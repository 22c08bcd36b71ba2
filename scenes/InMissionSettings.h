#pragma once
// The settings and sound objects that scene builders add: the mission's settings panel, the
// persistent sound object, and the binding of a control to one of its effects.

#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "game/settings/SoundManager.h"
#include "game/settings/settingGamePlay.h"

namespace scenes {

/// Adds the mission's settings panel to `canvas`: an always-active "settingGamePlay" node that
/// carries the behaviour (so the stored values apply when the scene starts) and, under it, the
/// hidden panel "InMissionSettingsPanel" with its general and setting tabs, Save and Close.
/// Open it by activating that panel (the pause menu's settings button); Close hides it.
/// Call it after the driving camera and the on-screen controls exist: the panel scales every
/// object tagged "ScalableButton", takes the camera of the object tagged "MainCamera" and shows
/// the object tagged "ManualControls" only with manual gears.
void BuildInMissionSettings(engine::Scene& scene, engine::Transform& canvas);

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
