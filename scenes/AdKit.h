#pragma once
// The ad kit that scene builders add.

#include "engine/core/Scene.h"

namespace scenes {

/// The ad object (one per run: a later copy destroys itself) and the ad kit's hidden test panel.
/// The app setting "adsDebugPackage" ("true") turns the ad object's debug lines to the panel on.
void BuildAdKit(engine::Scene& scene, bool withTestPanel);

}  // namespace scenes
