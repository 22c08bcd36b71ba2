#pragma once
// A mesh built in code rather than one of the renderer's primitives: triangles in the owning
// object's local space, shared by the renderers that draw it. Scene builders merge the static
// parts of a model into one shape per colour so that the renderer draws them in one call.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshShape {
  struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Texture coordinates in metres of surface, so that a material's pattern keeps its scale.
    glm::vec2 uv{0.0f};
    /// Multiplies the renderer's colour (a darker trim on the same material).
    float shade = 1.0f;
  };
  std::vector<Vertex> vertices;
  /// Triangles, wound so that (b - a) x (c - a) points out of the surface.
  std::vector<std::uint32_t> indices;
  /// The largest distance of a vertex from the local origin.
  float boundingRadius = 0.0f;
};

}  // namespace engine
