#pragma once
// Registers every scene builder of the game under its scene name.

#include "engine/core/Scene.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager);

void BuildSplash(engine::Scene& scene);
void BuildMain(engine::Scene& scene);
void BuildVehicleSelection(engine::Scene& scene);
void BuildLevelSelection(engine::Scene& scene);
void BuildGamePlay(engine::Scene& scene);
void BuildCompleteFailed(engine::Scene& scene);

}  // namespace scenes
