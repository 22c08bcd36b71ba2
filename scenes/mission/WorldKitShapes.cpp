/*
 * Gathers boxes, cylinders, spheres and flat rectangles into one growing mesh per colour and grid
 * cell, then turns each mesh into a scene object. A drawing call finds its mesh through PartAt, by
 * exact colour and by the one point it is placed at, so a shape that crosses a cell border stays
 * whole. Vertices are kept in the batch's own space until Emit, which re-centres each mesh on its
 * cell, hands it to a renderer and leaves the batch empty for new shapes.
 */
#include "scenes/mission/WorldKitShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"

namespace scenes::mission {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

glm::mat4 Pose(glm::vec3 at, glm::vec3 euler, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::Transform::Euler(euler)) *
         glm::scale(glm::mat4(1.0f), scale);
}

/// Adds triangle a, b, c, turned if needed so that it faces along its vertices' normals.
void Triangle(engine::MeshShape& s, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& va = s.vertices[a];
  const auto& vb = s.vertices[b];
  const auto& vc = s.vertices[c];
  const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  // Callers may list corners in either order, because a triangle wound against its summed normals
  // gets two of them swapped. The vertices' normals must therefore be right before the triangle is
  // added.
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
  s.indices.insert(s.indices.end(), {a, b, c});
}

std::uint32_t Vertex(engine::MeshShape& s, glm::vec3 p, glm::vec3 n, glm::vec2 uv, float shade) {
  s.vertices.push_back({p, n, uv, shade});
  return static_cast<std::uint32_t>(s.vertices.size() - 1);
}

}  // namespace

ShapeBatch::Key ShapeBatch::KeyOf(glm::vec4 color, glm::vec3 at) const {
  int cx = 0, cz = 0;
  if (cell_ > 0.0f) {
    // Floor keeps the cells equally wide on both sides of zero: with a cell of 50, x = -3 gives
    // -1, where a plain cast would give 0 and merge two cells.
    cx = static_cast<int>(std::floor(at.x / cell_));
    cz = static_cast<int>(std::floor(at.z / cell_));
  }
  return {cx, cz, color.r, color.g, color.b, color.a};
}

ShapeBatch::Part& ShapeBatch::PartAt(glm::vec4 color, glm::vec3 at) {
  const Key key = KeyOf(color, at);
  // Only a new part gets an origin, the middle of its cell at height 0: for a cell of 50, index -1
  // gives (-1 + 0.5) * 50 = -25. An unsplit batch keeps zero.
  auto [it, fresh] = parts_.try_emplace(key);
  if (fresh && cell_ > 0.0f) {
    it->second.origin = {(static_cast<float>(std::get<0>(key)) + 0.5f) * cell_, 0.0f,
                         (static_cast<float>(std::get<1>(key)) + 0.5f) * cell_};
  }
  return it->second;
}

// The corners must go round the rectangle, since both triangles share the diagonal from corner 0
// to corner 2. With unit axes the projections give texture coordinates in metres.
void ShapeBatch::Quad(Part& part, const glm::vec3 (&corners)[4], glm::vec3 normal, glm::vec3 uAxis, glm::vec3 vAxis,
                      float shade) {
  engine::MeshShape& s = part.shape;
  std::uint32_t v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = Vertex(s, corners[i], normal, {glm::dot(corners[i], uAxis), glm::dot(corners[i], vAxis)}, shade);
  }
  Triangle(s, v[0], v[1], v[2]);
  Triangle(s, v[0], v[2], v[3]);
}

void ShapeBatch::Box(glm::vec4 color, glm::vec3 centre, glm::vec3 size, glm::vec3 euler, float shade) {
  Box(color, Pose(centre, euler, size), shade);
}

void ShapeBatch::Box(glm::vec4 color, const glm::mat4& transform, float shade) {
  Part& part = PartAt(color, glm::vec3(transform[3]));
  // The inverse transpose keeps normals square to their faces even if the transform shears the
  // box. It needs an invertible transform, so no side may be zero.
  const glm::mat3 normals = glm::inverseTranspose(glm::mat3(transform));
  static constexpr glm::vec3 kAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const glm::vec3 n = kAxes[axis] * sign;
      const glm::vec3 u = kAxes[(axis + 1) % 3], v = kAxes[(axis + 2) % 3];
      glm::vec3 c[4];
      const glm::vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int i = 0; i < 4; ++i) {
        c[i] = glm::vec3(transform * glm::vec4(n * 0.5f + u * (0.5f * corner[i].x) + v * (0.5f * corner[i].y), 1.0f));
      }
      const glm::vec3 wu = glm::normalize(glm::mat3(transform) * u), wv = glm::normalize(glm::mat3(transform) * v);
      Quad(part, c, glm::normalize(normals * n), wu, wv, shade);
    }
  }
}

void ShapeBatch::Cylinder(glm::vec4 color, glm::vec3 base, float radius, float height, int sides, glm::vec3 euler) {
  Part& part = PartAt(color, base);
  engine::MeshShape& s = part.shape;
  const glm::quat turn = engine::Transform::Euler(euler);
  auto at = [&](glm::vec3 local) { return base + turn * local; };
  const glm::vec3 up = turn * glm::vec3(0, 1, 0);
  const auto first = static_cast<std::uint32_t>(s.vertices.size());
  // The seam column is doubled: the last pair sits where the first does, but its u is the full
  // circumference, so the texture does not run backwards over the last side. Bottom and top
  // vertices alternate, which puts column i at first + 2 * i.
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
    const float u = a * radius;
    Vertex(s, at(dir * radius), turn * dir, {u, 0.0f}, 1.0f);
    Vertex(s, at(dir * radius + glm::vec3(0, height, 0)), turn * dir, {u, height}, 1.0f);
  }
  for (int i = 0; i < sides; ++i) {
    const std::uint32_t a = first + 2 * static_cast<std::uint32_t>(i);
    Triangle(s, a, a + 2, a + 3);
    Triangle(s, a, a + 3, a + 1);
  }
  // The caps need vertices of their own because their normals point along the axis. The top is
  // told from the bottom by y > 0, so height must be positive.
  for (float y : {0.0f, height}) {
    const glm::vec3 n = y > 0.0f ? up : -up;
    const std::uint32_t centre = Vertex(s, at({0, y, 0}), n, {0, 0}, 1.0f);
    const auto ring = static_cast<std::uint32_t>(s.vertices.size());
    for (int i = 0; i < sides; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      const glm::vec2 p(std::cos(a) * radius, std::sin(a) * radius);
      Vertex(s, at({p.x, y, p.y}), n, p, 1.0f);
    }
    for (int i = 0; i < sides; ++i) {
      Triangle(s, centre, ring + static_cast<std::uint32_t>(i), ring + static_cast<std::uint32_t>((i + 1) % sides));
    }
  }
}

void ShapeBatch::Sphere(glm::vec4 color, glm::vec3 centre, glm::vec3 radii, int slices, int rings, float shade) {
  Part& part = PartAt(color, centre);
  engine::MeshShape& s = part.shape;
  const auto first = static_cast<std::uint32_t>(s.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int i = 0; i <= slices; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
      const glm::vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      // Dividing by the radii gives the ellipsoid's normal direction; the unit sphere's would be
      // wrong where the radii differ.
      glm::vec3 n = unit / radii;
      n = glm::length(n) > 1e-6f ? glm::normalize(n) : glm::vec3(0, 1, 0);
      Vertex(s, centre + unit * radii, n, {phi * radii.x, theta * radii.y}, shade);
    }
  }
  const auto row = static_cast<std::uint32_t>(slices + 1);
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < slices; ++i) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(i);
      // The first and last rows shrink to a pole, where one triangle of each pair would have no
      // area and is left out. 8 slices and 5 rings make 2 * 8 * 4 = 64 triangles.
      if (r > 0) Triangle(s, a, a + 1, a + row + 1);
      if (r < rings - 1) Triangle(s, a, a + row + 1, a + row);
    }
  }
}

void ShapeBatch::Flat(glm::vec4 color, glm::vec3 centre, glm::vec2 size, float yaw) {
  Part& part = PartAt(color, centre);
  const glm::quat turn = engine::Transform::Euler({0, yaw, 0});
  const glm::vec3 u = turn * glm::vec3(1, 0, 0), v = turn * glm::vec3(0, 0, 1);
  const glm::vec3 hu = u * (size.x * 0.5f), hv = v * (size.y * 0.5f);
  const glm::vec3 c[4] = {centre - hu - hv, centre + hu - hv, centre + hu + hv, centre - hu + hv};
  // The texture axes stay X and Z whatever the yaw, so only the outline turns.
  Quad(part, c, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1.0f);
}

// On a face along X, size.x runs along Z and size.y goes up. The normal is stored as given, so it
// must have unit length.
void ShapeBatch::Panel(glm::vec4 color, glm::vec3 centre, glm::vec2 size, glm::vec3 normal, float shade) {
  Part& part = PartAt(color, centre);
  // The two axes across the face, in the order x, y, z that are not the normal's.
  const glm::vec3 a = std::fabs(normal.y) > 0.5f
                          ? glm::vec3(1, 0, 0)
                          : glm::vec3(std::fabs(normal.x) > 0.5f ? 0 : 1, 0, std::fabs(normal.x) > 0.5f ? 1 : 0);
  const glm::vec3 b = std::fabs(normal.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::vec3 hu = a * (size.x * 0.5f), hv = b * (size.y * 0.5f);
  const glm::vec3 c[4] = {centre - hu - hv, centre + hu - hv, centre + hu + hv, centre - hu + hv};
  Quad(part, c, normal, a, b, shade);
}

std::size_t ShapeBatch::triangles() const {
  std::size_t n = 0;
  for (const auto& [key, part] : parts_) n += part.shape.indices.size() / 3;
  return n;
}

// Creates no part when none matches. The pointer must not be used after Emit, which moves the
// shapes out and clears the parts.
const engine::MeshShape* ShapeBatch::ShapeOf(glm::vec4 color, glm::vec3 at) const {
  auto it = parts_.find(KeyOf(color, at));
  return it == parts_.end() ? nullptr : &it->second.shape;
}

std::vector<engine::GameObject*> ShapeBatch::Emit(engine::Scene& scene, engine::Transform* parent,
                                                  const std::string& name, bool castShadows, float cullDistance) {
  std::vector<engine::GameObject*> made;
  int n = 0;
  for (auto& [key, part] : parts_) {
    auto shape = std::make_shared<engine::MeshShape>(std::move(part.shape));
    float radius = 0.0f;
    for (auto& v : shape->vertices) {
      // The object is placed at the same origin below, so the geometry keeps its place under the
      // parent. In a cell centred at (25, 0, 25), vertex (30, 2, 25) becomes (5, 2, 0) and needs a
      // radius of about 5.4.
      v.position -= part.origin;
      radius = std::max(radius, glm::length(v.position));
    }
    shape->boundingRadius = radius;
    engine::GameObject& o = scene.CreateObject(name + "_" + std::to_string(n++), parent);
    o.transform().set_localPosition(part.origin);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.color = {std::get<2>(key), std::get<3>(key), std::get<4>(key), std::get<5>(key)};
    r.castShadows = castShadows;
    r.cullDistance = cullDistance;
    r.shape = std::move(shape);
    made.push_back(&o);
  }
  parts_.clear();
  return made;
}

}  // namespace scenes::mission
