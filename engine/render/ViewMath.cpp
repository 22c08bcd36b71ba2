/*
 * Builds the camera's matrices, and from them screen positions, culling planes and the matrix for
 * a directional light's shadow map. MakeView cleans its inputs and fills the ViewSetup that
 * WorldToScreen and FitShadow read. All of it is pure calculation with no shared state.
 */
#include "engine/render/ViewMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace render {

ViewSetup MakeView(glm::vec3 position, glm::quat rotation, float fieldOfViewDegrees, float aspect, float nearPlane,
                   float farPlane) {
  ViewSetup v;
  v.nearPlane = std::max(nearPlane, 0.01f);
  // Computed from the corrected near plane, so near 0 and far 0 become 0.01 and 0.02 and the
  // projection never divides by zero.
  v.farPlane = std::max(farPlane, v.nearPlane + 0.01f);
  v.fieldOfView = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
  v.aspect = aspect > 0.0f ? aspect : 1.0f;
  v.position = position;
  // The conjugate below is the inverse rotation only for a unit quaternion.
  glm::quat q = glm::normalize(rotation);
  v.forward = q * glm::vec3(0, 0, 1);
  v.right = q * glm::vec3(1, 0, 0);
  v.up = q * glm::vec3(0, 1, 0);

  glm::mat4 worldToCamera = glm::mat4_cast(glm::conjugate(q)) * glm::translate(glm::mat4(1.0f), -position);
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * worldToCamera;
  v.projection = glm::perspective(glm::radians(v.fieldOfView), v.aspect, v.nearPlane, v.farPlane);
  v.viewProjection = v.projection * v.view;
  return v;
}

std::optional<glm::vec3> WorldToScreen(const ViewSetup& view, glm::vec3 world, glm::vec2 size) {
  glm::vec4 clip = view.viewProjection * glm::vec4(world, 1.0f);
  // w is the distance ahead of the camera; dividing by zero or a negative w would fail or mirror
  // the point onto the screen.
  if (clip.w <= 1e-6f) return std::nullopt;
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return glm::vec3((ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, ndc.z);
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // glm stores columns, so a row takes one component from each.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  // Each plane is one clip test, such as -w <= x, rewritten as a dot product that is positive
  // inside.
  f.planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (auto& p : f.planes_) {
    float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(glm::vec3 centre, float radius) const {
  for (const auto& p : planes_) {
    // With unit normals this is a distance in world units: at -2 a sphere of radius 3 is kept, at
    // -4 it is rejected. A sphere near a corner may pass although it is outside.
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

ShadowFit FitShadow(const ViewSetup& view, glm::vec3 lightDirection, float distance, int mapSize) {
  // Casters this far behind the covered slice (towards the light) still reach into it.
  constexpr float kCasterReach = 60.0f;
  float n = view.nearPlane, f = std::min(view.farPlane, std::max(distance, n + 0.1f));
  float ty = std::tan(glm::radians(view.fieldOfView) * 0.5f), tx = ty * view.aspect;
  // A bounding sphere of the slice: stable under camera rotation, so the map does not swim.
  glm::vec3 centre = view.position + view.forward * ((n + f) * 0.5f);
  float radius = 0.0f;
  for (float d : {n, f}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        glm::vec3 corner = view.position + view.forward * d + view.right * (sx * tx * d) + view.up * (sy * ty * d);
        radius = std::max(radius, glm::length(corner - centre));
      }
    }
  }
  radius = std::max(radius, 1.0f);

  glm::vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
  // lookAt needs an up vector that is not parallel to the direction; within about 8 degrees of
  // vertical, Z takes over.
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The light's view is anchored at the world origin, so whole texels stay put as the camera moves.
  glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
  float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  glm::vec4 c = lightView * glm::vec4(centre, 1.0f);
  // With a texel of 0.5, x = 3.7 becomes floor(7.4) * 0.5 = 3.5.
  glm::vec2 snapped = glm::floor(glm::vec2(c) / texel) * texel;
  float depth = -c.z;  // distance of the centre along the light direction
  glm::mat4 proj = glm::ortho(snapped.x - radius, snapped.x + radius, snapped.y - radius, snapped.y + radius,
                              depth - radius - kCasterReach, depth + radius);
  return {proj * lightView, texel, 2.0f * radius + kCasterReach};
}

}  // namespace render
