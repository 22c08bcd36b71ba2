#pragma once
// The result screen's backdrop: the impound yard where the towed car now stands, seen by a
// camera that keeps the car in the right part of the screen, clear of the result panel.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace scenes {

/// Builds the yard and its camera; returns the towed car standing in it.
engine::GameObject& BuildResultYard(engine::Scene& scene);

}  // namespace scenes
