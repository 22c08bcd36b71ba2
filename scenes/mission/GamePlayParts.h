#pragma once
// The pieces the "GamePlay" builder puts together. Each piece creates its objects, names them
// after the fields that refer to them and sets those fields; `MissionParts` carries what one
// piece has made to the pieces that refer to it.

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/vehicleManagerScript.h"
#include "packages/vehicle/DashboardDisplay.h"

namespace scenes::mission {

struct MissionParts {
  game::gamePlayScript* controller = nullptr;
  game::vehicleManagerScript* vehicles = nullptr;
  game::OrderManager* order = nullptr;
  // made by the mission interface, used by the trucks
  vehicle::DashboardDisplay* dashboard = nullptr;
  engine::Slider* rotateLever = nullptr;
  engine::Slider* moveLever = nullptr;
  engine::Image* parkingBar = nullptr;
  engine::GameObject* reverseHint = nullptr;
  engine::Text* reverseText = nullptr;
  engine::Button* settingsButton = nullptr;  // the pause menu's, opens the settings panel
};

/// The town: ground, streets, blocks of buildings, the impound yard with its gates
/// (`PoliceDoor1`, `PoliceDoor2`); a sun. Ground, kerbs, buildings and walls collide.
void BuildTown(engine::Scene& scene, MissionParts& parts);

/// The twenty levels from LevelLayouts(): for each its content root (`levels`), the start
/// pose (`levelPos`), the caller and the caller camera's pose (`CivilianCamPos`), the
/// broken-down car (`ConnectVehiclesObj`), the first and final spots (`FirstParkingObj`,
/// `FinalParkingObj`), the checkpoint chain (`ArrowFollowParentObj`), the "DoorCheck" area
/// before the gates and the obstacles tagged "Hardle".
void BuildLevels(engine::Scene& scene, MissionParts& parts);

/// The driving interface (`MainCanvas`): clock, counters, cash, parking bar, game buttons, the
/// dashboard with its controls (`TowTruckDiveControl`), the crane panel with its two levers
/// (`TowTruckBackControl`), the objective, tutorial and pause dialogues. The driving controls
/// carry the tag "ScalableButton" for the in-mission settings.
void BuildMissionInterface(engine::Scene& scene, MissionParts& parts);

/// The five trucks under `vehicleParent` in garage order, with their crane handlers, and the
/// driving camera. Needs the interface (levers, dashboard, parking bar).
void BuildTrucks(engine::Scene& scene, MissionParts& parts);

/// The phone call: the dispatcher's office with its camera, the caller camera, the call
/// canvas with the ringing, the written conversation and the skip button, the fade, the voice
/// lines of both callers, and the mission's music and sound.
void BuildPhoneCall(engine::Scene& scene, MissionParts& parts);

/// What a crash shows: the driving camera's shake (added after every behaviour that places the
/// camera, so it comes last) and the crash counter's red flash. Needs the interface and the
/// trucks' camera; call it once the mission's camera behaviours are all added.
void BuildHitFeedback(engine::Scene& scene, MissionParts& parts);

}  // namespace scenes::mission
