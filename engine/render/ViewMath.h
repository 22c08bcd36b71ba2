#pragma once
// Camera and light matrices. The engine's world is left-handed (+X right, Y up, +Z forward);
// GL's eye space is right-handed and looks down -Z. The view matrix is the inverse of the
// camera's pose followed by a flip of Z, so +X stays to the right on screen and +Y up, and
// triangles seen from outside arrive clockwise (the world renderer sets glFrontFace(GL_CW)).

#include <array>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace render {

struct ViewSetup {
  glm::mat4 view{1.0f};        // world -> GL eye space
  glm::mat4 projection{1.0f};  // GL clip space, depth -1..1
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};  // world directions of the camera's axes
  float nearPlane = 0.3f, farPlane = 1000.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  float aspect = 16.0f / 9.0f;
};

/// A perspective view from a camera pose (rotation without scale). Degenerate inputs are
/// made usable: near at least 0.01, far beyond near, the field of view within 1..179 degrees.
ViewSetup MakeView(glm::vec3 position, glm::quat rotation, float fieldOfViewDegrees, float aspect,
                   float nearPlane, float farPlane);

/// Where a world point lands on a target of `size` pixels, origin bottom-left: (x, y, NDC depth).
/// Nothing for a point behind the camera.
std::optional<glm::vec3> WorldToScreen(const ViewSetup& view, glm::vec3 world, glm::vec2 size);

/// The six planes of a clip volume, for culling bounding spheres.
class Frustum {
 public:
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  /// False only when the sphere lies wholly outside one of the planes.
  bool Intersects(glm::vec3 centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

struct ShadowFit {
  glm::mat4 viewProjection{1.0f};  // world -> the light's clip space
  float texelSize = 0.0f;          // world units per shadow map texel
  float depthRange = 1.0f;         // world units from the map's near plane to its far one
};

/// An orthographic light view covering the camera's view up to `distance`, for a directional
/// light travelling along `lightDirection`. Snapped to whole texels of a `mapSize` map so that
/// shadows do not crawl as the camera moves.
ShadowFit FitShadow(const ViewSetup& view, glm::vec3 lightDirection, float distance, int mapSize);

}  // namespace render
