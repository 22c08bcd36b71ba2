#pragma once
// What the world renderer draws this frame, read from the loaded scenes: the main camera, the
// sun and every mesh renderer. Pure reading of the scene model; no GL here.

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/EffectComponents.h"
#include "engine/core/RenderComponents.h"
#include "engine/render/ViewMath.h"

namespace engine {
class SceneManager;
}

namespace render {

struct DrawItem {
  engine::MeshRenderer::Mesh mesh = engine::MeshRenderer::Mesh::Cube;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec3 centre{0.0f};  // bounding sphere in world space
  float radius = 0.0f;
  bool castShadows = true;
  bool decal = false;
  /// A shape built in code, drawn in place of `mesh` when set.
  std::shared_ptr<const engine::MeshShape> shape;
  /// The index of the material's texture in kProceduralTextures (-1: plain colour) and the
  /// world metres one repeat of it covers.
  int texture = -1;
  float textureTile = 1.0f;
};

/// A sprite of a BillboardSet, with its set's blending.
struct SpriteItem {
  engine::Billboard sprite;
  bool glow = false;
};

/// A strip of a GroundStrips, with its set's colour.
struct StripItem {
  engine::GroundStrip strip;
  glm::vec4 color{0.0f};
};

struct SunLight {
  glm::vec3 direction{0.35f, -0.8f, 0.45f};  // where the light travels, normalised
  glm::vec3 color{1.0f, 0.97f, 0.9f};
  float intensity = 1.0f;
  bool shadows = true;
};

struct WorldView {
  /// False when no enabled camera is on an active object: the world is not drawn.
  bool hasCamera = false;
  ViewSetup view;
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
  SunLight sun;
  /// Every enabled mesh renderer on an active object, in scene order.
  std::vector<DrawItem> items;
  /// Every sprite and ground strip of the enabled effect sets on active objects.
  std::vector<SpriteItem> sprites;
  std::vector<StripItem> strips;
};

/// The camera that draws last: the highest `depth` among enabled cameras on active objects
/// (the later one in scene order on a tie). Null when there is none.
const engine::Camera* FindMainCamera(const engine::SceneManager& scenes);

/// Collects the frame's world for a target of the given aspect ratio. The camera's far plane is
/// cut to `drawDistance`. The sun is the first enabled directional Light on an active object, or
/// a default sun from above and behind the left shoulder.
WorldView CollectWorld(const engine::SceneManager& scenes, float aspect, float drawDistance);

/// The local bounding radius of a primitive's mesh (see MeshBuilder.h for the sizes).
float MeshRadius(engine::MeshRenderer::Mesh mesh);

}  // namespace render
