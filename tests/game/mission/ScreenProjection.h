#pragma once
// Where a world point lands on the 1280 x 720 reference canvas as a camera sees it: the
// camera's pose and field of view in a 16:9 perspective, as the window draws it.

#include <algorithm>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"

namespace game::mission_test {

inline constexpr glm::vec2 kCanvas{1280.0f, 720.0f};

class ScreenProjection {
 public:
  explicit ScreenProjection(const engine::Camera& camera) {
    const engine::Transform& t = camera.transform();
    const glm::quat q = glm::normalize(t.rotation());
    const glm::mat4 toCamera = glm::mat4_cast(glm::conjugate(q)) * glm::translate(glm::mat4(1.0f), -t.position());
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * toCamera;
    viewProjection_ = glm::perspective(glm::radians(camera.fieldOfView), kCanvas.x / kCanvas.y, camera.nearClipPlane,
                                       camera.farClipPlane) *
                      view;
  }

  /// The canvas point of `world`; nothing when it is behind the camera.
  std::optional<glm::vec2> ToCanvas(glm::vec3 world) const {
    const glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * kCanvas;
  }

  /// `world` lands on the canvas at least `margin` units inside its edges.
  bool OnCanvas(glm::vec3 world, float margin = 0.0f) const {
    const auto p = ToCanvas(world);
    return p && p->x >= margin && p->x <= kCanvas.x - margin && p->y >= margin && p->y <= kCanvas.y - margin;
  }

 private:
  glm::mat4 viewProjection_{1.0f};
};

/// The smallest canvas rectangle round the points that land in front of the camera.
template <class Points>
engine::Rect Bounds(const ScreenProjection& view, const Points& world) {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  for (const glm::vec3& p : world) {
    if (const auto c = view.ToCanvas(p)) {
      lo = glm::min(lo, *c);
      hi = glm::max(hi, *c);
    }
  }
  if (lo.x > hi.x) return {};
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace game::mission_test
