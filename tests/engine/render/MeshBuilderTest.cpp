/*
 * Checks the triangle meshes that BuildMesh and BuildDecalQuad return, working on positions and
 * indices alone. Parameterised suites run one body over different sets of shapes: size for the
 * eight listed, closedness for the six solids, and winding against the centre for the five convex
 * ones, which leaves out the arrow. Flat shapes have no inside, so a last test compares their
 * triangle normals with a fixed direction. Each test builds its own mesh and shares no state with
 * the others.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace render {
namespace {

using Mesh = engine::MeshRenderer::Mesh;

struct Extent {
  Mesh mesh;
  glm::vec3 min, max;
};

class MeshExtentTest : public ::testing::TestWithParam<Extent> {};

TEST_P(MeshExtentTest, FitsItsDocumentedSize) {
  const Extent& e = GetParam();
  MeshData m = BuildMesh(e.mesh);
  ASSERT_FALSE(m.vertices.empty());
  // Starts inside out, so that the first vertex replaces both corners.
  glm::vec3 lo(1e9f), hi(-1e9f);
  float farthest = 0.0f;
  for (auto& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    farthest = std::max(farthest, glm::length(v.position));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lo[i], e.min[i], 1e-3f) << "axis " << i;
    EXPECT_NEAR(hi[i], e.max[i], 1e-3f) << "axis " << i;
  }
  // Culling uses the radius: it must hold every vertex, and no more than the box does.
  EXPECT_GE(m.boundingRadius, farthest - 1e-5f);
  // For the cube the limit is the distance to a corner, sqrt(0.75) or about 0.866, plus the
  // tolerance.
  EXPECT_LE(m.boundingRadius, glm::length(glm::max(glm::abs(lo), glm::abs(hi))) + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshExtentTest,
    ::testing::Values(Extent{Mesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Extent{Mesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Extent{Mesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      Extent{Mesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      Extent{Mesh::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
                      Extent{Mesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
                      Extent{Mesh::Wheel, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Extent{Mesh::Arrow, {-0.4f, -0.05f, -0.5f}, {0.4f, 0.05f, 0.5f}}));

// Solids must be closed and consistently wound: every edge (by position) is used exactly once
// in each direction. Back-face culling then never opens a hole.
class ClosedMeshTest : public ::testing::TestWithParam<Mesh> {};

TEST_P(ClosedMeshTest, EveryEdgeIsSharedByTwoTrianglesInOppositeDirections) {
  MeshData m = BuildMesh(GetParam());
  // Rounds positions to thousandths, so 0.5 becomes 500 and vertices that share a place but not an
  // index count as one point. Comparing indices would report such seams as open edges.
  auto key = [&](std::uint32_t i) {
    glm::vec3 p = m.vertices[i].position * 1000.0f;
    return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
  };
  using Key = decltype(key(0));
  std::map<std::pair<Key, Key>, int> directed;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      Key a = key(m.indices[t + static_cast<std::size_t>(e)]), b = key(m.indices[t + static_cast<std::size_t>((e + 1) % 3)]);
      // An edge whose ends round to the same point has no direction to match and is left out.
      if (a != b) ++directed[{a, b}];
    }
  }
  int bad = 0;
  for (auto& [edge, count] : directed) {
    auto back = directed.find({edge.second, edge.first});
    // A missing reverse edge is a hole; a count above one means a doubled or wrongly wound
    // triangle.
    if (count != 1 || back == directed.end() || back->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << "of " << directed.size() << " directed edges";
}

INSTANTIATE_TEST_SUITE_P(Solids, ClosedMeshTest,
                         ::testing::Values(Mesh::Cube, Mesh::Sphere, Mesh::Cylinder, Mesh::Capsule, Mesh::Wheel,
                                           Mesh::Arrow));

// Convex solids: each triangle's winding normal points away from the centre.
class OutwardTest : public ::testing::TestWithParam<Mesh> {};

TEST_P(OutwardTest, TrianglesFaceOutwards) {
  MeshData m = BuildMesh(GetParam());
  int inward = 0;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
              c = m.vertices[m.indices[t + 2]].position;
    glm::vec3 face = glm::cross(b - a, c - a);
    // The triangle's centroid serves as the outward direction, which holds because the origin lies
    // inside these solids. A zero-area triangle gives 0 and counts as inward.
    if (glm::dot(face, (a + b + c) / 3.0f) <= 0.0f) ++inward;
  }
  EXPECT_EQ(inward, 0);
}

INSTANTIATE_TEST_SUITE_P(Convex, OutwardTest,
                         ::testing::Values(Mesh::Cube, Mesh::Sphere, Mesh::Cylinder, Mesh::Capsule, Mesh::Wheel));

TEST(MeshBuilder, FlatPrimitivesFaceTheirDocumentedSide) {
  struct Case {
    MeshData mesh;
    glm::vec3 facing;
  } cases[] = {{BuildMesh(Mesh::Plane), {0, 1, 0}}, {BuildMesh(Mesh::Quad), {0, 0, -1}}, {BuildDecalQuad(), {0, 1, 0}}};
  for (auto& c : cases) {
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < c.mesh.indices.size(); t += 3) {
      glm::vec3 a = c.mesh.vertices[c.mesh.indices[t]].position, b = c.mesh.vertices[c.mesh.indices[t + 1]].position,
                d = c.mesh.vertices[c.mesh.indices[t + 2]].position;
      // A cosine above 0.99 allows about 8 degrees of tilt.
      EXPECT_GT(glm::dot(glm::normalize(glm::cross(b - a, d - a)), c.facing), 0.99f);
    }
  }
}

}  // namespace
}  // namespace render
