#pragma once
// The shaped colliders: box, sphere, capsule and triangle mesh. A collider takes part in the
// physics world while it is enabled on an active object (it joins in OnEnable and leaves in
// OnDisable). Its fields may change at run time: the world reads them again before its next
// fixed step.
//
// Sizes are in the object's local units: the object's world scale (lossyScale) scales them.
// A collider whose object or one of whose parents carries a Rigidbody is part of that body
// (several colliders of one body form one compound shape); any other collider is static and
// moves only when its transform does. The object's `tag` and `layer` are the collider's.
//
// The fields sit behind setters: a change tells the world (through the object's transform,
// Transform::NoticeChange), which reads again only what changed.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/PhysicsComponents.h"

namespace engine {

class PhysicsWorld;

/// What a shaped collider describes, in its object's local space before scaling.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};        // box: edge lengths
  float radius = 0.5f;         // sphere, capsule
  float height = 2.0f;         // capsule: end to end, caps included
  int direction = 1;           // capsule axis: 0 = X, 1 = Y, 2 = Z
  const void* mesh = nullptr;  // mesh: identity of the TriangleMesh
};

/// Base of the colliders the physics world simulates. Not meant to be derived from outside
/// this folder; OnEnable and OnDisable belong to it.
class ShapeCollider : public Collider {
  TT_TYPE(ShapeCollider)
 public:
  ~ShapeCollider() override;

  /// Offset of the shape from the object's origin, in local units.
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& c) { Set(center_, c); }

  virtual ColliderShape shape() const = 0;

  /// Joins the world of the object's engine (when one is installed).
  void OnEnable() final;
  /// Leaves the world; partners of its trigger contacts get OnTriggerExit at once.
  void OnDisable() final;

 protected:
  ShapeCollider() = default;
  /// Sets a field of the shape and tells the world, which reads it again before its next step.
  template <class V>
  void Set(V& field, const V& value) {
    field = value;
    transform().NoticeChange();
  }

 private:
  friend class PhysicsWorld;
  glm::vec3 center_{0.0f};
  PhysicsWorld* world_ = nullptr;  // the world it joined, until it leaves
};

class BoxCollider final : public ShapeCollider {
  TT_TYPE(BoxCollider)
 public:
  /// Edge lengths along the local X, Y and Z axes.
  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& s) { Set(size_, s); }
  ColliderShape shape() const override;

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public ShapeCollider {
  TT_TYPE(SphereCollider)
 public:
  float radius() const { return radius_; }
  void set_radius(float r) { Set(radius_, r); }
  ColliderShape shape() const override;

 private:
  float radius_ = 0.5f;
};

/// A cylinder with two half-sphere caps along one local axis.
class CapsuleCollider final : public ShapeCollider {
  TT_TYPE(CapsuleCollider)
 public:
  float radius() const { return radius_; }
  void set_radius(float r) { Set(radius_, r); }
  /// End to end along the axis, caps included; never less than 2 x radius in effect.
  float height() const { return height_; }
  void set_height(float h) { Set(height_, h); }
  /// 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void set_direction(int d) { Set(direction_, d); }
  ColliderShape shape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// Triangles in the object's local space: three indices per triangle into `vertices`.
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

/// Static triangle geometry (ground, kerbs, buildings). Under a Rigidbody it is ignored with a
/// warning. Replace the mesh to change the geometry; a mesh is never edited in place.
class MeshCollider final : public ShapeCollider {
  TT_TYPE(MeshCollider)
 public:
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> m) {
    mesh_ = std::move(m);
    transform().NoticeChange();
  }
  ColliderShape shape() const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
