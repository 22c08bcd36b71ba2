#pragma once
// What the renderer reads from the scene: cameras, lights and simple meshes. The engine
// never draws; in the window build engine/render turns these into GL calls each frame.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/MeshShape.h"

namespace engine {

class Camera : public Behaviour {
  TT_TYPE(Camera)
 public:
  Camera() { SkipFrameCallbacks(); }
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Cameras draw in increasing depth; the highest enabled one is the main view.
  float depth = 0.0f;
  glm::vec4 backgroundColor{0.53f, 0.74f, 0.92f, 1.0f};
};

class Light : public Behaviour {
  TT_TYPE(Light)
 public:
  Light() { SkipFrameCallbacks(); }
  enum class LightType { Directional, Point };
  LightType type = LightType::Directional;
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  bool shadows = true;
};

/// A solid primitive drawn at the object's transform (unit size, scaled by the transform), or a
/// shape built in code.
class MeshRenderer : public Behaviour {
  TT_TYPE(MeshRenderer)
 public:
  MeshRenderer() { SkipFrameCallbacks(); }
  enum class Mesh { Cube, Sphere, Cylinder, Plane, Quad, Capsule, Wheel, Arrow };
  Mesh mesh = Mesh::Cube;
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadows = true;
  /// Marked areas (parking spots) are drawn as flat translucent decals on the road.
  bool decal = false;
  /// Drawn in place of `mesh` when set: a shape built in code, at the object's transform.
  std::shared_ptr<const MeshShape> shape;
  /// Beyond this distance from the camera to its nearest point the renderer leaves it out
  /// (small props far away); 0 draws it at any distance.
  float cullDistance = 0.0f;
  /// The material's texture by name ("asphalt", "brick", "concrete", "grass"; empty: the plain
  /// colour), tinted by `color`. It is laid on in world space, one repeat every `textureTile`
  /// metres (0: the texture's own size), so a long wall shows more bricks, not longer ones.
  std::string texture;
  float textureTile = 0.0f;
};

}  // namespace engine
