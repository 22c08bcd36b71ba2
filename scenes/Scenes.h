#pragma once
// Registers every scene builder of the game under its scene name.

#include <string_view>

#include "engine/core/Scene.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager);

/// Adds to the persistent scene the objects that a run begun at the first scene carries when it
/// reaches `target`: the first scene's ad object, and past the main menu the main menu's
/// SoundManager (`isMainMenu`) with its set-up done, so that its music plays. Nothing for the
/// first scene itself. For starting a run straight in a later scene.
void BuildCarriedObjects(engine::Scene& persistent, std::string_view target);

void BuildSplash(engine::Scene& scene);
void BuildMain(engine::Scene& scene);
void BuildVehicleSelection(engine::Scene& scene);
void BuildLevelSelection(engine::Scene& scene);
void BuildGamePlay(engine::Scene& scene);
void BuildCompleteFailed(engine::Scene& scene);

}  // namespace scenes
