/*
 * Generates the built-in shapes as vertices and triangle indices. BuildMesh picks a shape
 * function, which fills a Builder of its own and ends with Finish; that computes the bounding
 * radius and moves the data out, so a Builder serves for one mesh. Flat parts that meet at an edge
 * have separate vertices, since a shared one could hold only one normal, while round walls use
 * radial normals so that the light runs smoothly. Vertices must be added before the triangles that
 * use them, because Triangle reads their normals to settle the winding.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace render {

namespace {

using Mesh = engine::MeshRenderer::Mesh;
constexpr float kPi = std::numbers::pi_v<float>;

// Holds one mesh while it grows. Vertices are only appended, so an index returned by Vertex stays
// right until Finish.
class Builder {
 public:
  // The normal may have any length except zero, which cannot be normalised and would give NaN.
  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv = {}, float shade = 1.0f, float metal = 0.0f) {
    data_.vertices.push_back({p, glm::normalize(n), uv, shade, metal});
    return static_cast<std::uint32_t>(data_.vertices.size() - 1);
  }

  /// Adds a triangle, turned if needed so that its face normal agrees with its vertices'.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& va = data_.vertices[a];
    const auto& vb = data_.vertices[b];
    const auto& vc = data_.vertices[c];
    glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    glm::vec3 n = va.normal + vb.normal + vc.normal;
    // Callers may therefore give corners in either direction. For (0,0,0), (1,0,0), (0,1,0) the
    // face normal is (0,0,1); if the vertices' normals are (0,0,-1) the dot product is negative
    // and b and c change places. Only the sign matters, so the summed normals need no scaling.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  // The corners must follow one another round the edge, in either direction, as the quad is split
  // along a-c; a crossed order would make the two halves overlap.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  /// A flat rectangle centred at `c` spanning c +- u +- v with normal n.
  void Face(glm::vec3 c, glm::vec3 u, glm::vec3 v, glm::vec3 n, float shade = 1.0f) {
    auto a = Vertex(c - u - v, n, {0, 0}, shade);
    auto b = Vertex(c + u - v, n, {1, 0}, shade);
    auto cc = Vertex(c + u + v, n, {1, 1}, shade);
    auto d = Vertex(c - u + v, n, {0, 1}, shade);
    Quad(a, b, cc, d);
  }

  /// Rings of a surface of revolution about Y: `rings` are (radius, y, normal in the r-y plane).
  void Revolve(const std::vector<glm::vec4>& rings, int slices) {
    const auto first = static_cast<std::uint32_t>(data_.vertices.size());
    // One vertex more than there are slices: the first and last of a ring share a position but
    // need u = 0 and u = 1, or the last slice would run the texture backwards.
    const auto perRing = static_cast<std::uint32_t>(slices + 1);
    for (std::size_t i = 0; i < rings.size(); ++i) {
      float r = rings[i].x, y = rings[i].y, nr = rings[i].z, ny = rings[i].w;
      for (int j = 0; j <= slices; ++j) {
        float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        glm::vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
        glm::vec3 n = dir * nr + glm::vec3(0, ny, 0);
        // Keeps a zero normal from reaching the normalisation in Vertex.
        if (glm::length(n) < 1e-6f) n = glm::vec3(0, ny >= 0 ? 1.0f : -1.0f, 0);
        // v runs from 0 on the first ring to 1 on the last, which takes at least two rings; with
        // one the division would be by zero.
        Vertex(dir * r + glm::vec3(0, y, 0), n,
               {static_cast<float>(j) / static_cast<float>(slices), static_cast<float>(i) / static_cast<float>(rings.size() - 1)});
      }
    }
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
      for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        // a and b are neighbours on ring i, and d and c lie opposite them on the next ring. With
        // 24 slices a ring has 25 vertices, so a = 0 gives b = 1, c = 26 and d = 25.
        std::uint32_t a = first + i * perRing + j, b = a + 1, c = a + perRing + 1, d = a + perRing;
        // Skip the degenerate triangle at a pole.
        if (rings[i].x > 1e-6f) Triangle(a, b, c);
        if (rings[i + 1].x > 1e-6f) Triangle(a, c, d);
      }
    }
  }

  /// A flat disc about Y at height y with normal +-Y.
  void Disc(float radius, float y, float ny, int slices) {
    auto centre = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::uint32_t prev = 0;
    for (int j = 0; j <= slices; ++j) {
      float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
      auto v = Vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, {0, ny, 0},
                      {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
      // The first rim vertex has no predecessor, so the fan starts with the second; the last one
      // repeats the first one's place and closes the disc.
      if (j > 0) Triangle(centre, prev, v);
      prev = v;
    }
  }

  // The radius is measured from the origin, not from the middle of the vertices; for the cube it
  // is the distance to a corner, about 0.866. The builder's data is moved out, so nothing may be
  // added afterwards.
  MeshData Finish() {
    for (auto& v : data_.vertices) data_.boundingRadius = std::max(data_.boundingRadius, glm::length(v.position));
    return std::move(data_);
  }

 private:
  MeshData data_;
};

MeshData Cube() {
  Builder b;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    // The axes are taken in turn: for a = 1 the normal is Y and the face spans Z and X.
    glm::vec3 n = axes[a], u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
    b.Face(n * 0.5f, u * 0.5f, v * 0.5f, n);
    b.Face(-n * 0.5f, u * 0.5f, v * 0.5f, -n);
  }
  return b.Finish();
}

MeshData Sphere() {
  Builder b;
  const int stacks = 16, slices = 24;
  std::vector<glm::vec4> rings;
  // theta goes from the top pole to the bottom one, with the widest ring, radius 0.5 at y = 0, at
  // i = 8. In floats sin(pi) is not exactly 0, which the small threshold in Revolve allows for.
  for (int i = 0; i <= stacks; ++i) {
    float theta = kPi * static_cast<float>(i) / static_cast<float>(stacks);
    rings.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta), std::sin(theta), std::cos(theta)});
  }
  b.Revolve(rings, slices);
  return b.Finish();
}

MeshData Cylinder() {
  Builder b;
  const int slices = 24;
  // The wall's normals are radial and the discs' vertical, so the rims have separate vertices and
  // the edges look sharp.
  b.Revolve({{0.5f, 1.0f, 1.0f, 0.0f}, {0.5f, -1.0f, 1.0f, 0.0f}}, slices);
  b.Disc(0.5f, 1.0f, 1.0f, slices);
  b.Disc(0.5f, -1.0f, -1.0f, slices);
  return b.Finish();
}

MeshData Capsule() {
  Builder b;
  const int half = 8, slices = 24;
  std::vector<glm::vec4> rings;
  for (int i = 0; i <= half; ++i) {  // upper cap, centred at y = +0.5
    float theta = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
    rings.push_back({0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta), std::sin(theta), std::cos(theta)});
  }
  // Starting again at i = half repeats the widest ring, at y = -0.5 instead of 0.5; Revolve joins
  // the two into the straight middle part.
  for (int i = half; i <= 2 * half; ++i) {  // lower cap, centred at y = -0.5
    float theta = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
    rings.push_back({0.5f * std::sin(theta), -0.5f + 0.5f * std::cos(theta), std::sin(theta), std::cos(theta)});
  }
  b.Revolve(rings, slices);
  return b.Finish();
}

MeshData Plane() {
  Builder b;
  // Face takes half sides, so the plane measures 10 x 10 units.
  b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  return b.Finish();
}

MeshData QuadMesh() {
  Builder b;
  // Upright in XY and facing -Z, with sides of 1.
  b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return b.Finish();
}

MeshData Wheel() {
  Builder b;
  const int slices = 32;
  const float r = 0.5f, hubR = 0.3f, halfW = 0.5f;
  // The wheel's axle lies along X, and phi = 0 points to +Y.
  auto at = [](float radius, float phi, float x) {
    return glm::vec3(x, radius * std::cos(phi), radius * std::sin(phi));
  };
  for (int j = 0; j < slices; ++j) {
    float p0 = 2.0f * kPi * static_cast<float>(j) / slices, p1 = 2.0f * kPi * static_cast<float>(j + 1) / slices;
    // Tread: alternating groove shades so that a turning wheel reads as turning.
    float tread = (j % 2 == 0) ? 0.42f : 0.58f;
    glm::vec3 n0(0, std::cos(p0), std::sin(p0)), n1(0, std::cos(p1), std::sin(p1));
    // The segments share no vertices, since the tread shade jumps from one to the next; the equal
    // normals at the seam still keep the rounding smooth.
    auto a = b.Vertex(at(r, p0, -halfW), n0, {0, 0}, tread);
    auto c = b.Vertex(at(r, p0, halfW), n0, {1, 0}, tread);
    auto d = b.Vertex(at(r, p1, halfW), n1, {1, 1}, tread);
    auto e = b.Vertex(at(r, p1, -halfW), n1, {0, 1}, tread);
    b.Quad(a, c, d, e);
    // Both faces: a tyre ring and a metal hub.
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(side, 0, 0);
      float x = side * halfW;
      auto o0 = b.Vertex(at(r, p0, x), n, {}, 0.8f);
      auto o1 = b.Vertex(at(r, p1, x), n, {}, 0.8f);
      auto i0 = b.Vertex(at(hubR, p0, x), n, {}, 0.8f);
      auto i1 = b.Vertex(at(hubR, p1, x), n, {}, 0.8f);
      b.Quad(o0, o1, i1, i0);
      // The hub repeats the ring's inner points instead of sharing them, because shade and metal
      // change abruptly there, from 0.8 and 0 to 1.0 and 0.85.
      auto hc = b.Vertex({x, 0, 0}, n, {}, 1.0f, 1.0f);
      auto h0 = b.Vertex(at(hubR, p0, x), n, {}, 1.0f, 0.85f);
      auto h1 = b.Vertex(at(hubR, p1, x), n, {}, 1.0f, 0.85f);
      b.Triangle(hc, h0, h1);
    }
  }
  return b.Finish();
}

MeshData Arrow() {
  Builder b;
  const float h = 0.05f;
  // Outline in XZ, counter-clockwise seen from +Y in a right-handed reading of x and z.
  const std::vector<glm::vec2> outline = {{-0.15f, -0.5f}, {0.15f, -0.5f}, {0.15f, 0.05f}, {0.4f, 0.05f},
                                          {0.0f, 0.5f},    {-0.4f, 0.05f}, {-0.15f, 0.05f}};
  // Top and bottom: the shaft rectangle and the head triangle.
  for (float side : {1.0f, -1.0f}) {
    glm::vec3 n(0, side, 0);
    auto v = [&](glm::vec2 p) { return b.Vertex({p.x, side * h, p.y}, n, {p.x + 0.5f, p.y + 0.5f}); };
    // Each call of v adds a fresh vertex. C++ does not fix the order in which the arguments are
    // evaluated, so the numbering may differ between compilers, but each index still names its own
    // point.
    b.Quad(v(outline[0]), v(outline[1]), v(outline[2]), v(outline[6]));
    // The head as a fan from its tip, sharing the shaft's edge so the surface stays closed.
    b.Triangle(v(outline[4]), v(outline[5]), v(outline[6]));
    b.Triangle(v(outline[4]), v(outline[6]), v(outline[2]));
    b.Triangle(v(outline[4]), v(outline[2]), v(outline[3]));
  }
  // Side walls, normals pointing away from the outline's inside.
  float area = 0.0f;
  // The shoelace sum gives twice the signed area, and its sign tells which way the outline runs.
  // Here it is about +0.69.
  for (std::size_t i = 0; i < outline.size(); ++i) {
    glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    area += p.x * q.y - q.x * p.y;
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    glm::vec2 d = glm::normalize(q - p);
    // Turns the edge's direction a quarter turn outwards. The first edge runs along +x, so d = (1,
    // 0) gives out = (0, -1), away from the shaft.
    glm::vec2 out = area > 0 ? glm::vec2(d.y, -d.x) : glm::vec2(-d.y, d.x);
    glm::vec3 n(out.x, 0, out.y);
    auto a = b.Vertex({p.x, -h, p.y}, n);
    auto c = b.Vertex({q.x, -h, q.y}, n);
    auto d2 = b.Vertex({q.x, h, q.y}, n);
    auto e = b.Vertex({p.x, h, p.y}, n);
    b.Quad(a, c, d2, e);
  }
  return b.Finish();
}

}  // namespace

MeshData BuildMesh(Mesh mesh) {
  switch (mesh) {
    case Mesh::Cube: return Cube();
    case Mesh::Sphere: return Sphere();
    case Mesh::Cylinder: return Cylinder();
    case Mesh::Plane: return Plane();
    case Mesh::Quad: return QuadMesh();
    case Mesh::Capsule: return Capsule();
    case Mesh::Wheel: return Wheel();
    case Mesh::Arrow: return Arrow();
  }
  // A value outside the cases above gives a cube rather than an empty mesh.
  return Cube();
}

// Faces +Y like the plane but has sides of 1, so a scale applied to it is directly its size.
MeshData BuildDecalQuad() {
  Builder b;
  b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
  return b.Finish();
}

}  // namespace render
