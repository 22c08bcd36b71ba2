/*
 * Creates scene objects in layers: Empty places a node, Solid adds scale and a renderer to it, and
 * Textured and Tagged then dress an existing object. Scale carries the dimensions for both the
 * mesh and the collider.
 */
#include "scenes/mission/WorldKit.h"

#include "engine/core/PhysicsComponents.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"

namespace scenes::mission {

engine::GameObject& Empty(engine::Scene& scene, engine::Transform* parent, std::string name, glm::vec3 pos, float yaw) {
  engine::GameObject& o = scene.CreateObject(std::move(name), parent);
  o.transform().set_localPosition(pos);
  if (yaw != 0.0f) o.transform().set_localRotation(engine::Transform::Euler({0, yaw, 0}));
  return o;
}

engine::GameObject& Solid(engine::Scene& scene, engine::Transform* parent, std::string name, glm::vec3 pos,
                          glm::vec3 size, glm::vec4 color, engine::MeshRenderer::Mesh mesh, float yaw) {
  engine::GameObject& o = Empty(scene, parent, std::move(name), pos, yaw);
  o.transform().set_localScale(size);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return o;
}

engine::GameObject& Textured(engine::GameObject& object, std::string texture) {
  // An object without a renderer comes back unchanged.
  if (auto* r = object.GetComponent<engine::MeshRenderer>()) r->texture = std::move(texture);
  return object;
}

// Set the object's scale to the wanted dimensions, as Solid does; an object straight from Empty
// has not been given any.
engine::Collider& Tagged(engine::GameObject& object, std::string tag, bool trigger) {
  object.tag = std::move(tag);
  // A unit box: the object's scale is the collider's size.
  auto& c = object.AddComponent<engine::BoxCollider>();
  c.set_isTrigger(trigger);
  return c;
}

}  // namespace scenes::mission
