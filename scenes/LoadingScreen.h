#pragma once
// The loading screen every scene that changes scene carries, and the alternative one.

#include "engine/core/Scene.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/LoadingManager1.h"

namespace scenes {

/// Adds a LoadingManager with its window (hidden), bar and continue button on a canvas of
/// its own above the screen's UI. `returnScene` is where a cancel goes back to.
game::LoadingManager& BuildLoadingScreen(engine::Scene& scene, std::string_view returnScene);

/// Adds the alternative loading screen (animated images, slider, percentage, tap prompt).
game::LoadingManager1& BuildAlternativeLoadingScreen(engine::Scene& scene, engine::Transform& parent);

/// A camera, a sun and a ground plane: the least a 3D screen needs.
void BuildBackdrop(engine::Scene& scene, glm::vec4 sky);

}  // namespace scenes
