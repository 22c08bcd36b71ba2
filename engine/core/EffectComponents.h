#pragma once
// Short-lived effects the renderer draws in batches: camera-facing soft sprites (dust, exhaust,
// sparks) and flat strips lying on the ground (skid marks). The behaviours that own them move
// and age the entries; the renderer only reads them, in world space.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

struct Billboard {
  glm::vec3 position{0.0f};
  float size = 0.0f;      // metres across
  glm::vec4 color{1.0f};  // alpha 0 draws nothing
};

/// Round soft sprites facing the camera. `glow` ones are added to what lies behind them
/// (sparks); the others are blended over it (dust, smoke). They cast no shadows.
class BillboardSet : public Behaviour {
  TT_TYPE(BillboardSet)
 public:
  BillboardSet() { SkipFrameCallbacks(); }
  std::vector<Billboard> billboards;
  bool glow = false;
};

struct GroundStrip {
  glm::vec3 from{0.0f}, to{0.0f};  // the centre line, on the ground
  float width = 0.3f;
  float alpha = 1.0f;  // at the `to` end; `fromAlpha` at the other
  float fromAlpha = 1.0f;
};

/// Dark strips on the ground (tyre marks), blended over the road in `color`.
class GroundStrips : public Behaviour {
  TT_TYPE(GroundStrips)
 public:
  GroundStrips() { SkipFrameCallbacks(); }
  std::vector<GroundStrip> strips;
  glm::vec4 color{0.05f, 0.05f, 0.05f, 0.7f};
};

}  // namespace engine
