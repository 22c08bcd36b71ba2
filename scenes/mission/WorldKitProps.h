#pragma once
// The world's props, drawn into merged shapes (WorldKitShapes.h): trees, lamp posts, windows,
// block letters, and the broken-down cars and people built from parts. Props carry no
// colliders: what the trucks can hit is the level's own geometry.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Scene.h"
#include "scenes/mission/WorldKitShapes.h"

namespace scenes::mission {

/// A tree standing at `base`; `variant` picks its height and crown.
void Tree(ShapeBatch& batch, glm::vec3 base, int variant);
/// A street lamp at `base` whose arm reaches over the road along `toward` (a unit vector in XZ).
void LampPost(ShapeBatch& batch, glm::vec3 base, glm::vec3 toward);
/// Rows of windows on the two street faces of a box building of `size` centred at `centre`
/// (its base on y = centre.y - size.y / 2), facing `sideX` and `sideZ`, with the door on the
/// first (`doorOnX`) or the second; a parapet and roof plant. `seed` picks the lit windows.
void BuildingFront(ShapeBatch& batch, glm::vec3 centre, glm::vec3 size, glm::vec3 sideX, glm::vec3 sideZ, bool doorOnX,
                   int seed);
/// `text` in block letters (A-Z, space) of `cell` metres per dot on a plane facing -Z, centred
/// at `centre`.
void BlockLetters(ShapeBatch& batch, glm::vec4 color, const std::string& text, glm::vec3 centre, float cell);

/// A car of `length` facing +z with its origin on the ground under its middle: body, cabin,
/// glass all round, head and tail lights, and wheels with rims. Hung under `car` as merged
/// shapes named "CarBody_<n>".
void CarShape(engine::Scene& scene, engine::Transform& car, glm::vec4 paint, float length);

/// A standing person with legs, arms and head under `at`, facing +z. With `waving` the right
/// arm is raised and waves (the object "WavingArm"). Returns the person's root.
engine::GameObject& Person(engine::Scene& scene, engine::Transform& at, glm::vec4 clothes, bool waving);

}  // namespace scenes::mission
