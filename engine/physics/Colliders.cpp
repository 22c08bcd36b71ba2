#include "engine/physics/Colliders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

TT_REGISTER(ShapeCollider, Collider, t) { t.field("center", &ShapeCollider::center); }
TT_REGISTER(BoxCollider, ShapeCollider, t) { t.field("size", &BoxCollider::size); }
TT_REGISTER(SphereCollider, ShapeCollider, t) { t.field("radius", &SphereCollider::radius); }
TT_REGISTER(CapsuleCollider, ShapeCollider, t) {
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}
TT_REGISTER(MeshCollider, ShapeCollider, t) {}

namespace {
PhysicsWorld* WorldOf(const Component& c) {
  Engine* e = c.gameObject().engine();
  return e ? PhysicsWorld::Of(*e) : nullptr;
}
}  // namespace

void ShapeCollider::OnEnable() {
  if (PhysicsWorld* w = WorldOf(*this)) w->Register(*this);
}

void ShapeCollider::OnDisable() {
  if (PhysicsWorld* w = WorldOf(*this)) w->Unregister(*this);
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center;
  s.mesh = mesh.get();
  return s;
}

}  // namespace engine
