/*
 * Lists the fields of the camera, light, mesh, collider and rigid body classes that can be reached
 * by name; each block runs once, when its type is built.
 */
#include "engine/core/RenderComponents.h"

namespace engine {

TT_REGISTER(Camera, Behaviour, t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth);
}
TT_REGISTER(Light, Behaviour, t) { t.field("intensity", &Light::intensity).field("shadows", &Light::shadows); }
TT_REGISTER(MeshRenderer, Behaviour, t) {
  // The colour is a vec4, so it reads as text and cannot be written by name.
  t.field("color", &MeshRenderer::color).field("decal", &MeshRenderer::decal).field("texture", &MeshRenderer::texture);
}

}  // namespace engine

#include "engine/core/PhysicsComponents.h"

namespace engine {
// Given as getter and setter, so a write by name runs set_isTrigger.
TT_REGISTER(Collider, Behaviour, t) { t.field("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger); }
}  // namespace engine

namespace engine {
TT_REGISTER(Rigidbody, Behaviour, t) {
  t.field("mass", &Rigidbody::mass).field("isKinematic", &Rigidbody::isKinematic).field("useGravity", &Rigidbody::useGravity);
}
}  // namespace engine
