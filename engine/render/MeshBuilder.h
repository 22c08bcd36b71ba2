#pragma once
// Procedural meshes for the MeshRenderer primitives, built on the CPU and uploaded once by the
// world renderer. Local space is the engine's: left-handed, +Z forward, Y up, +X right.
//
// Sizes follow the editors' primitives, scaled by the object's transform:
//   Cube      1 x 1 x 1, centred
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 along Y
//   Capsule   diameter 1, height 2 along Y
//   Plane     10 x 10 in XZ, facing +Y
//   Quad      1 x 1 in XY, facing -Z (towards a camera looking down +Z at it)
//   Wheel     a cylinder on its side: diameter 1 in YZ, width 1 along X, a darker grooved
//             tread band and a light metal hub on both faces
//   Arrow     a flat arrow 1 long (pointing +Z) and 0.8 wide, 0.1 thick

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/RenderComponents.h"

namespace render {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  /// Multiplies the renderer's colour (a tyre's tread is darker).
  float shade = 1.0f;
  /// 0..1 blend from the renderer's colour towards light metal (a wheel's hub).
  float metal = 0.0f;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  /// Triangles, wound so that (b - a) x (c - a) points out of the surface.
  std::vector<std::uint32_t> indices;
  /// The largest distance of a vertex from the local origin.
  float boundingRadius = 0.0f;
};

/// Builds the mesh of a primitive.
MeshData BuildMesh(engine::MeshRenderer::Mesh mesh);

/// The footprint of a decal: a flat 1 x 1 quad in XZ facing +Y, uv 0..1 across it.
MeshData BuildDecalQuad();

/// Every primitive, in enum order, for loops over all of them.
inline constexpr engine::MeshRenderer::Mesh kAllMeshes[] = {
    engine::MeshRenderer::Mesh::Cube,    engine::MeshRenderer::Mesh::Sphere, engine::MeshRenderer::Mesh::Cylinder,
    engine::MeshRenderer::Mesh::Plane,   engine::MeshRenderer::Mesh::Quad,   engine::MeshRenderer::Mesh::Capsule,
    engine::MeshRenderer::Mesh::Wheel,   engine::MeshRenderer::Mesh::Arrow};

}  // namespace render
