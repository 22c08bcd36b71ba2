#pragma once
// Building blocks for the placeholder geometry of the mission scene: solid primitives, empty
// markers, tagged box colliders that the physics world simulates.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/RenderComponents.h"
#include "engine/core/Scene.h"

namespace scenes::mission {

/// An object under `parent` at local `pos`, turned by `yaw` degrees about Y.
engine::GameObject& Empty(engine::Scene& scene, engine::Transform* parent, std::string name, glm::vec3 pos,
                          float yaw = 0.0f);
/// A primitive of `size` (its local scale) at local `pos`.
engine::GameObject& Solid(engine::Scene& scene, engine::Transform* parent, std::string name, glm::vec3 pos,
                          glm::vec3 size, glm::vec4 color,
                          engine::MeshRenderer::Mesh mesh = engine::MeshRenderer::Mesh::Cube, float yaw = 0.0f);
/// Names the texture of `object`'s material (see MeshRenderer::texture); returns `object`.
engine::GameObject& Textured(engine::GameObject& object, std::string texture);
/// Gives `object` a box collider of its own scale with `tag` (a trigger when `trigger`).
engine::Collider& Tagged(engine::GameObject& object, std::string tag, bool trigger);

namespace colors {
inline constexpr glm::vec4 kAsphalt{0.22f, 0.23f, 0.25f, 1.0f};
inline constexpr glm::vec4 kGrass{0.33f, 0.52f, 0.28f, 1.0f};
inline constexpr glm::vec4 kPavement{0.62f, 0.62f, 0.60f, 1.0f};
inline constexpr glm::vec4 kMarking{0.95f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec4 kCone{1.0f, 0.45f, 0.05f, 1.0f};
inline constexpr glm::vec4 kCheckpoint{0.25f, 0.85f, 1.0f, 0.55f};
inline constexpr glm::vec4 kSpotStart{1.0f, 0.80f, 0.10f, 0.6f};
inline constexpr glm::vec4 kSpotEnd{0.25f, 0.95f, 0.35f, 0.6f};
inline constexpr glm::vec4 kSteel{0.55f, 0.57f, 0.60f, 1.0f};
inline constexpr glm::vec4 kTyre{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr glm::vec4 kGlass{0.45f, 0.65f, 0.80f, 1.0f};
inline constexpr glm::vec4 kSkin{0.93f, 0.76f, 0.62f, 1.0f};
inline constexpr glm::vec4 kPolice{0.12f, 0.20f, 0.45f, 1.0f};
// The props' materials.
inline constexpr glm::vec4 kWindow{0.20f, 0.28f, 0.36f, 1.0f};
inline constexpr glm::vec4 kWindowLit{0.98f, 0.88f, 0.62f, 1.0f};
inline constexpr glm::vec4 kRoof{0.36f, 0.36f, 0.38f, 1.0f};
inline constexpr glm::vec4 kConcrete{0.70f, 0.69f, 0.66f, 1.0f};
inline constexpr glm::vec4 kBark{0.40f, 0.28f, 0.18f, 1.0f};
inline constexpr glm::vec4 kLeaves{0.24f, 0.50f, 0.22f, 1.0f};
inline constexpr glm::vec4 kLampPost{0.20f, 0.22f, 0.24f, 1.0f};
inline constexpr glm::vec4 kLampLight{1.0f, 0.95f, 0.75f, 1.0f};
inline constexpr glm::vec4 kLaneYellow{0.98f, 0.78f, 0.15f, 1.0f};
inline constexpr glm::vec4 kFence{0.42f, 0.45f, 0.48f, 1.0f};
inline constexpr glm::vec4 kBooth{0.90f, 0.88f, 0.82f, 1.0f};
inline constexpr glm::vec4 kRim{0.78f, 0.80f, 0.82f, 1.0f};
inline constexpr glm::vec4 kHeadlight{1.0f, 0.98f, 0.86f, 1.0f};
inline constexpr glm::vec4 kTailLight{0.85f, 0.08f, 0.08f, 1.0f};
inline constexpr glm::vec4 kIndicator{1.0f, 0.55f, 0.05f, 1.0f};
inline constexpr glm::vec4 kChrome{0.85f, 0.86f, 0.88f, 1.0f};
inline constexpr glm::vec4 kTrim{0.14f, 0.15f, 0.17f, 1.0f};
inline constexpr glm::vec4 kJeans{0.20f, 0.28f, 0.48f, 1.0f};
inline constexpr glm::vec4 kHair{0.25f, 0.16f, 0.10f, 1.0f};
}  // namespace colors

}  // namespace scenes::mission
