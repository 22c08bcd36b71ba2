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

/// The ad object (one per run: a later copy destroys itself) and the ad kit's hidden test panel.
/// The app setting "adsDebugPackage" ("true") turns the ad object's debug lines to the panel on.
void BuildAdKit(engine::Scene& scene, bool withTestPanel);

/// The ad network adapters and their identifiers, under the scene's ad object (so they live
/// as long as it): for the first scene of a run only.
void BuildAdNetworks(engine::Scene& scene);

/// A camera, a sun and a ground plane: the least a 3D screen needs.
void BuildBackdrop(engine::Scene& scene, glm::vec4 sky);

}  // namespace scenes
