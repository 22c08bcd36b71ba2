#pragma once
// The mission's settings panel that scene builders add.

#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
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

}  // namespace scenes
