#pragma once
// The ad kit that scene builders add.

#include "engine/core/Scene.h"

namespace scenes {

/// The ad object (one per run: a later copy destroys itself) and the ad kit's hidden test panel.
/// The app setting "adsDebugPackage" ("true") turns the ad object's debug lines to the panel on.
void BuildAdKit(engine::Scene& scene, bool withTestPanel);

/// The ad network adapters and their identifiers, under the scene's ad object (so they live
/// as long as it): for the first scene of a run only.
void BuildAdNetworks(engine::Scene& scene);

/// The reward grant and the analytics sender, under the ad object `ads`, and the ad object's
/// `Analyticals` set to that sender. `BuildAdNetworks` adds them.
void BuildRewardAndAnalytics(engine::Scene& scene, engine::GameObject& ads);

}  // namespace scenes
