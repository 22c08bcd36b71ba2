/*
 * Connects the collider components to the physics world and to reflection. Enabling a collider
 * registers it with its engine's world and disabling takes it out, while shape() packs the current
 * fields into one plain description that covers every kind.
 */
#include "engine/physics/Colliders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

TT_REGISTER(ShapeCollider, Collider, t) { t.field("center", &ShapeCollider::center, &ShapeCollider::set_center); }
TT_REGISTER(BoxCollider, ShapeCollider, t) { t.field("size", &BoxCollider::size, &BoxCollider::set_size); }
TT_REGISTER(SphereCollider, ShapeCollider, t) {
  t.field("radius", &SphereCollider::radius, &SphereCollider::set_radius);
}
TT_REGISTER(CapsuleCollider, ShapeCollider, t) {
  t.field("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
      .field("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
      .field("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
}
TT_REGISTER(MeshCollider, ShapeCollider, t) {}

namespace {
PhysicsWorld* WorldOf(const Component& c) {
  Engine* e = c.gameObject().engine();
  // Null when the object has no engine, in which case enabling and disabling do nothing.
  return e ? PhysicsWorld::Of(*e) : nullptr;
}
}  // namespace

ShapeCollider::~ShapeCollider() {
  // A world still set here means the collider never left it, so it must be dropped before its
  // memory goes.
  if (world_) world_->Forget(*this);  // gone without OnDisable
}

void ShapeCollider::OnEnable() {
  if (PhysicsWorld* w = WorldOf(*this)) w->Register(*this);
}

void ShapeCollider::OnDisable() {
  if (PhysicsWorld* w = WorldOf(*this)) w->Unregister(*this);
}

ColliderShape BoxCollider::shape() const {
  // Fields of other kinds keep their defaults, so a box still carries radius 0.5; check `kind`
  // before reading them.
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center();
  s.size = size_;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center();
  s.radius = radius_;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center();
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center();
  // A borrowed pointer: `mesh_` keeps the ownership, and it is null until a mesh is set.
  s.mesh = mesh_.get();
  return s;
}

}  // namespace engine
