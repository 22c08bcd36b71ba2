#pragma once
// The mission's guidance: the minimap in a corner of the HUD and the route line on the road,
// both made from the level data (the town's map of LevelLayouts.h and each level's chain).

#include "engine/core/Scene.h"
#include "scenes/mission/GamePlayParts.h"

namespace scenes::mission {

/// The minimap on the driving interface's canvas, at the top left below the top band, clear
/// of the counters, the hint and the controls.
void BuildMinimap(engine::Scene& scene, engine::Transform& canvas, MissionParts& parts);

/// The route line's ribbon, with enough segments for the longest chain of the levels.
void BuildRouteLine(engine::Scene& scene, MissionParts& parts);

}  // namespace scenes::mission
