// Bullet shapes from collider descriptions, and where a shape sits.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/internal/WorldState.h"

namespace engine::physics_internal {

namespace {

// Applied to radii and to half extents, so the thinnest box ends up 2 mm across. Mesh vertices are
// not thickened.
constexpr float kMinExtent = 1e-3f;      // m; thinner shapes are thickened to this
constexpr float kDefaultMargin = 0.04f;  // Bullet's collision margin, m

float MaxComponent(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }
float MinComponent(const glm::vec3& v) { return std::min({v.x, v.y, v.z}); }

// Scale acts first, then rotation, then translation, so a product of these from parent down to
// child carries a point up the hierarchy.
glm::mat4 LocalMatrix(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1.0f), t.localScale());
}

/// Capsule radius and cylinder length (between the cap centres) after scaling.
void CapsuleDims(const ColliderShape& s, const glm::vec3& scale, int& axis, float& radius, float& cylinder) {
  // Clamping also keeps the index into `scale` in range: a direction of 7 is treated as Z.
  axis = std::clamp(s.direction, 0, 2);
  float radial = 0;
  for (int i = 0; i < 3; ++i) {
    if (i != axis) radial = std::max(radial, scale[i]);
  }
  // The larger of the two cross-axis scales sets the radius, because the capsule must stay round.
  // With radius 0.5, height 2, direction 1 and scale (1, 3, 2), the radius is 1, the scaled height
  // 6 and the cylinder 4.
  radius = std::max(std::abs(s.radius) * radial, kMinExtent);
  float height = std::abs(s.height) * scale[axis];
  // Height counts both caps. When they already use it up the cylinder is 0 and the capsule becomes
  // a sphere, which may be taller than the height asked for.
  cylinder = std::max(0.0f, height - 2.0f * radius);
}

// Validates first and fills the entry only at the end, so a rejected mesh leaves it unchanged.
// Bullet reads vertices and indices through raw pointers without copying them, so the entry must
// hold both the array and the mesh for as long as the shape is in use.
bool BuildMesh(ColliderEntry& e, std::string& why) {
  auto* mc = dynamic_cast<MeshCollider*>(e.collider);
  std::shared_ptr<const TriangleMesh> mesh = mc ? mc->mesh() : nullptr;
  if (!mesh || mesh->indices.size() < 3) {
    why = "has no triangles";
    return false;
  }
  if (mesh->indices.size() % 3 != 0) {
    why = "has an index count that is not a multiple of 3";
    return false;
  }
  const std::size_t n = mesh->vertices.size();
  // Bullet takes the vertex count as an int and does not check indices itself, so a bad index
  // would make it read outside the vertex buffer.
  if (n > static_cast<std::size_t>(INT32_MAX) ||
      std::any_of(mesh->indices.begin(), mesh->indices.end(), [n](std::uint32_t i) { return i >= n; })) {
    why = "has an index past its vertices";
    return false;
  }
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
  part.m_numVertices = static_cast<int>(n);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
  part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  auto array = std::make_unique<btTriangleIndexVertexArray>();
  array->addIndexedMesh(part, PHY_INTEGER);
  // The scale must be set before the shape is constructed, since the constructor builds its
  // bounding tree from the scaled triangles. The shared vertex data stays unscaled.
  array->setScaling(ToBt(e.key.scale));
  e.shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
  e.meshArray = std::move(array);
  e.mesh = std::move(mesh);
  return true;
}

}  // namespace

// The search begins at the object itself, so its own Rigidbody wins over a parent's. `IsA` has
// confirmed the type before the static_cast.
Rigidbody* FindRigidbody(const Transform& t) {
  const TypeInfo& wanted = Rigidbody::StaticType();
  for (const Transform* x = &t; x; x = x->parent()) {
    for (const auto& c : x->gameObject().components()) {
      if (c->Type().IsA(wanted)) return static_cast<Rigidbody*>(c.get());
    }
  }
  return nullptr;
}

// Compares every field exactly, whatever the kind: a changed radius makes two boxes differ
// although a box does not use it.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction && a.mesh == b.mesh;
}

bool ShapeKey::operator==(const ShapeKey& o) const {
  ColliderShape x = shape, y = o.shape;
  x.center = y.center = glm::vec3(0.0f);  // the centre places the shape; it does not change it
  return scale == o.scale && SameShape(x, y);
}

// With a frame, the result is in the frame's position and rotation but in world units, because a
// rigid body carries no scale. The scale returned is the absolute world scale in both cases.
Placement PlaceShape(const Transform& t, const glm::vec3& center, const Transform* frame) {
  Placement p;
  p.scale = glm::abs(t.lossyScale());
  if (!frame) {
    p.pose.position = glm::vec3(t.localToWorldMatrix() * glm::vec4(center, 1.0f));
    p.pose.rotation = t.rotation();
    return p;
  }
  // Walk up to the frame with local values only, so that an unchanged hierarchy gives the
  // same bits whatever the frame's own pose is.
  glm::mat4 m(1.0f);
  glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
  // The frame's own local matrix is left out. When `t` is the frame itself the loop does not run,
  // leaving the centre times the frame's scale and no rotation.
  for (const Transform* x = &t; x && x != frame; x = x->parent()) {
    m = LocalMatrix(*x) * m;
    // Rotation is accumulated separately because the matrix also contains scale and possibly
    // shear.
    r = x->localRotation() * r;
  }
  // Brings in the frame's world scale alone. With a frame scale of 2, an unrotated, unscaled child
  // at (1, 0, 0) and a centre of (0, 0.5, 0), the position becomes (2, 1, 0).
  m = glm::scale(glm::mat4(1.0f), frame->lossyScale()) * m;
  p.pose.position = glm::vec3(m * glm::vec4(center, 1.0f));
  p.pose.rotation = glm::normalize(r);
  return p;
}

bool BuildShape(ColliderEntry& e, std::string& why) {
  const ColliderShape& s = e.key.shape;
  const glm::vec3 k = e.key.scale;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      glm::vec3 half = glm::max(glm::abs(s.size * k) * 0.5f, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // A half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it is the default 0.04. A
      // fixed 0.04 would be larger than a thin box's half extent.
      box->setMargin(std::min(kDefaultMargin, 0.2f * MinComponent(half)));  // keeps the full extents
      e.shape = std::move(box);
      return true;
    }
    case ColliderShape::Kind::Sphere:
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      e.shape = std::make_unique<btSphereShape>(std::max(std::abs(s.radius) * MaxComponent(k), kMinExtent));
      return true;
    case ColliderShape::Kind::Capsule: {
      int axis = 1;
      float radius = 0, cylinder = 0;
      CapsuleDims(s, k, axis, radius, cylinder);
      // Bullet has one capsule class per axis, the plain one standing along Y. Each takes the
      // length between the cap centres, which is what CapsuleDims returns.
      if (axis == 0) {
        e.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      } else if (axis == 2) {
        e.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      } else {
        e.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      }
      return true;
    }
    case ColliderShape::Kind::Mesh:
      return BuildMesh(e, why);
  }
  why = "has an unknown shape";
  return false;
}

float ShapeVolume(const ColliderEntry& e) {
  const ColliderShape& s = e.key.shape;
  const glm::vec3 k = e.key.scale;
  constexpr float pi = std::numbers::pi_v<float>;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // Uses the described size without the minimum extent, so a box with a zero side has no
      // volume.
      glm::vec3 d = glm::abs(s.size * k);
      return d.x * d.y * d.z;
    }
    case ColliderShape::Kind::Sphere: {
      float r = std::abs(s.radius) * MaxComponent(k);
      return 4.0f / 3.0f * pi * r * r * r;
    }
    case ColliderShape::Kind::Capsule: {
      int axis = 1;
      float r = 0, cylinder = 0;
      CapsuleDims(s, k, axis, r, cylinder);
      // The two caps together make one full sphere. Radius 1 and cylinder 4 give about 12.57 +
      // 4.19 = 16.76.
      return pi * r * r * cylinder + 4.0f / 3.0f * pi * r * r * r;
    }
    case ColliderShape::Kind::Mesh:
      return 0.0f;
  }
  return 0.0f;
}

}  // namespace engine::physics_internal
