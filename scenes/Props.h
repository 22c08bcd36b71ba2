#pragma once
// Solid props of the menu screens' 3D backdrops, built from the renderer's primitives.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/RenderComponents.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"

namespace scenes {

/// A primitive `mesh` under `parent` at local `pos`, `scale` and Euler angles `euler` (degrees).
engine::GameObject& Prop(engine::Scene& scene, engine::Transform& parent, std::string name,
                         engine::MeshRenderer::Mesh mesh, glm::vec3 pos, glm::vec3 scale, engine::Color color,
                         glm::vec3 euler = {0, 0, 0});

/// The same for ground-level surfaces (floors, roads), which cast no shadow.
engine::GameObject& FlatProp(engine::Scene& scene, engine::Transform& parent, std::string name,
                             engine::MeshRenderer::Mesh mesh, glm::vec3 pos, glm::vec3 scale, engine::Color color);

}  // namespace scenes
