#pragma once
// offsetScript: scrolls the main texture of its object's material sideways over time, for
// moving-surface effects: the offset is (scaled time since start x scrollSpeed, 0), written
// every frame to this object's own copy of the material.

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/RenderComponents.h"

namespace game {

class offsetScript : public engine::Behaviour {
  TT_TYPE(offsetScript)
 public:
  /// Texture widths per second (fixed).
  float scrollSpeed = -0.5f;
  /// The object's renderer, taken at start-up.
  engine::Ref<engine::MeshRenderer> rend;
  /// The main texture offset of the renderer's own material copy, in texture widths.
  glm::vec2 mainTextureOffset{0.0f};

  void Start() override;
  void Update() override;
};

}  // namespace game
