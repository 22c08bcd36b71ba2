#pragma once
// The mission's views: the camera director on the driving camera with its HUD button, the
// reverse guide lines, and the hook's flash and clunk beside the crane panel.

#include "engine/core/Scene.h"
#include "scenes/mission/GamePlayParts.h"

namespace scenes::mission {

/// After the interface and the trucks: needs the driving camera, the main canvas and the
/// crane panel.
void BuildMissionViews(engine::Scene& scene, MissionParts& parts);

}  // namespace scenes::mission
