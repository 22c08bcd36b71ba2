#pragma once
// The five tow trucks' bodies, shared by the garage's display models and the mission's trucks:
// each has its own cab, bed and crane base, its paint and a name for the garage. The body is
// drawn into a ShapeBatch in the truck's frame (+z forward, the ground at y 0); the wheels and
// the crane's moving parts are the builders' own objects.

#include <glm/vec4.hpp>

#include "scenes/mission/WorldKitShapes.h"

namespace scenes::mission {

inline constexpr int kTruckCount = 5;

/// The name the garage shows for truck `index` (0 to kTruckCount - 1).
const char* TruckName(int index);

/// How thick the crane's arm of truck `index` is, relative to the first truck's.
float TruckBeam(int index);

/// The body of truck `index` in `paint`: chassis rails, cab with its glass and lights, bed,
/// mudguards and the crane's base behind the bed, and each truck's own extras.
void TruckBody(ShapeBatch& batch, int index, glm::vec4 paint);

}  // namespace scenes::mission
