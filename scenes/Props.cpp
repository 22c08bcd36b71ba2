/*
 * Makes one coloured primitive per call: a child object with its local position, scale and
 * rotation set and a mesh renderer added. The flat variant goes through the general one and then
 * changes the renderer, so a change to Prop reaches both.
 */
#include "scenes/Props.h"

namespace scenes {

engine::GameObject& Prop(engine::Scene& scene, engine::Transform& parent, std::string name,
                         engine::MeshRenderer::Mesh mesh, glm::vec3 pos, glm::vec3 scale, engine::Color color,
                         glm::vec3 euler) {
  engine::GameObject& o = scene.CreateObject(std::move(name), &parent);
  o.transform().set_localPosition(pos);
  o.transform().set_localScale(scale);
  o.transform().set_localEulerAngles(euler);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return o;
}

engine::GameObject& FlatProp(engine::Scene& scene, engine::Transform& parent, std::string name,
                             engine::MeshRenderer::Mesh mesh, glm::vec3 pos, glm::vec3 scale, engine::Color color) {
  engine::GameObject& o = Prop(scene, parent, std::move(name), mesh, pos, scale, color);
  // Prop has just added this renderer, so the lookup finds it.
  o.GetComponent<engine::MeshRenderer>()->castShadows = false;
  return o;
}

}  // namespace scenes
