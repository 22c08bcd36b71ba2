#pragma once
// Merged geometry for the scene builders: boxes, cylinders, spheres and flat marks gathered
// into one shape per colour (and per cell of a grid, so that far parts of a town are culled),
// then hung under an object as a few mesh renderers. Texture coordinates run in metres across
// each face. The same calls always build the same triangles.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/MeshShape.h"
#include "engine/core/Scene.h"

namespace scenes::mission {

class ShapeBatch {
 public:
  /// `cell` > 0 splits the parts by a grid of that size in XZ (of the batch's own space).
  explicit ShapeBatch(float cell = 0.0f) : cell_(cell) {}

  /// A box of `size` centred at `centre`, turned by `euler` degrees (X, then Y, then Z as the
  /// engine's transforms do).
  void Box(glm::vec4 color, glm::vec3 centre, glm::vec3 size, glm::vec3 euler = {0, 0, 0}, float shade = 1.0f);
  /// A unit box (1 x 1 x 1, centred) under `transform`.
  void Box(glm::vec4 color, const glm::mat4& transform, float shade = 1.0f);
  /// A cylinder of `radius` from `base` up `height` along Y with `sides` sides and both caps,
  /// turned by `euler` about its base.
  void Cylinder(glm::vec4 color, glm::vec3 base, float radius, float height, int sides = 8,
                glm::vec3 euler = {0, 0, 0});
  /// An ellipsoid of radii `radii` at `centre`.
  void Sphere(glm::vec4 color, glm::vec3 centre, glm::vec3 radii, int slices = 8, int rings = 5, float shade = 1.0f);
  /// A flat mark facing up: `size` in X and Z at `centre`, turned by `yaw` degrees.
  void Flat(glm::vec4 color, glm::vec3 centre, glm::vec2 size, float yaw = 0.0f);
  /// A rectangle facing `normal` (one of the six axis directions), `size` across it.
  void Panel(glm::vec4 color, glm::vec3 centre, glm::vec2 size, glm::vec3 normal, float shade = 1.0f);

  /// The triangles gathered so far, over every colour and cell.
  std::size_t triangles() const;
  /// The shape of `color` in the cell at `at` (the whole batch when not split), or null.
  const engine::MeshShape* ShapeOf(glm::vec4 color, glm::vec3 at = {0, 0, 0}) const;

  /// One object per colour and cell under `parent`, named `name` and a number, each at its
  /// cell's centre with a mesh renderer of that colour, left out of the view beyond
  /// `cullDistance` when it is not 0. Returns the objects.
  std::vector<engine::GameObject*> Emit(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                                        bool castShadows = true, float cullDistance = 0.0f);

 private:
  using Key = std::tuple<int, int, float, float, float, float>;
  struct Part {
    engine::MeshShape shape;
    glm::vec3 origin{0.0f};
  };
  Part& PartAt(glm::vec4 color, glm::vec3 at);
  Key KeyOf(glm::vec4 color, glm::vec3 at) const;
  void Quad(Part& part, const glm::vec3 (&corners)[4], glm::vec3 normal, glm::vec3 uAxis, glm::vec3 vAxis, float shade);

  float cell_;
  std::map<Key, Part> parts_;
};

}  // namespace scenes::mission
