#pragma once
// The result screen's backdrop: the impound yard where the towed car now stands, seen by a
// camera that keeps the car in the right part of the screen, clear of the result panel.

#include "engine/core/Scene.h"

namespace scenes {

void BuildResultYard(engine::Scene& scene);

}  // namespace scenes
