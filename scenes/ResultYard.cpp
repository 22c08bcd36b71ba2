/*
 * Builds a still 3D yard in one pass: the camera and the light are root objects, and the ground,
 * bays, cars, fences, booth, sign and lamp are children of one yard object. Positions are plain
 * numbers that depend on each other, so the bay lines, the cars and the camera's aim have to be
 * changed together. Of all the objects, only the towed car is handed back to the caller.
 */
#include "scenes/ResultYard.h"

#include <cmath>
#include <string>

#include "engine/core/RenderComponents.h"
#include "scenes/Props.h"
#include "scenes/mission/WorldKitProps.h"

namespace scenes {

namespace {

using Mesh = engine::MeshRenderer::Mesh;
using engine::GameObject;

constexpr engine::Color kConcrete{0.62f, 0.63f, 0.62f, 1.0f};
constexpr engine::Color kLine{0.95f, 0.85f, 0.25f, 1.0f};
constexpr engine::Color kFence{0.55f, 0.58f, 0.62f, 1.0f};
constexpr engine::Color kGlass{0.22f, 0.32f, 0.42f, 1.0f};

/// A parked car at `pos`, turned `yaw` degrees, in `body` colour: the mission's own car model.
GameObject& ParkedCar(engine::Scene& scene, engine::Transform& parent, const std::string& name, glm::vec3 pos,
                      float yaw, engine::Color body) {
  GameObject& car = scene.CreateObject(name, &parent);
  car.transform().set_localPosition(pos);
  car.transform().set_localEulerAngles({0, yaw, 0});
  mission::CarShape(scene, car.transform(), body, 4.1f);
  return car;
}

/// A run of chain-link fence from `from` to `to` along x or z, posts 3 m apart.
void Fence(engine::Scene& scene, engine::Transform& parent, const std::string& name, glm::vec3 from, glm::vec3 to) {
  // The mesh and the rail use only the longer axis, while the posts follow the whole span. The two
  // ends must therefore differ along x or z alone, or the posts would leave the line of the mesh.
  // Either end may come first, since the length is absolute.
  const glm::vec3 mid = (from + to) * 0.5f;
  const glm::vec3 span = to - from;
  const bool alongX = std::abs(span.x) > std::abs(span.z);
  const float length = alongX ? std::abs(span.x) : std::abs(span.z);
  const glm::vec3 rail = alongX ? glm::vec3{length, 0.08f, 0.08f} : glm::vec3{0.08f, 0.08f, length};
  // With a unit cube the mesh reaches from 0.1 to 1.9 above the ground and the rail from 1.91 to
  // 1.99, so they do not overlap.
  Prop(scene, parent, name + "_Mesh", Mesh::Cube, mid + glm::vec3{0, 1.0f, 0},
       alongX ? glm::vec3{length, 1.8f, 0.03f} : glm::vec3{0.03f, 1.8f, length}, {0.70f, 0.73f, 0.76f, 0.55f});
  Prop(scene, parent, name + "_Top", Mesh::Cube, mid + glm::vec3{0, 1.95f, 0}, rail, kFence);
  // This is the number of gaps, rounded down, and the loop sets one post more. The gaps then share
  // the length evenly: a run of 22 gets 7 gaps of about 3.14 and 8 posts, a run of 20 gets 6 gaps
  // of about 3.33 and 7 posts.
  const int posts = static_cast<int>(length / 3.0f);
  for (int i = 0; i <= posts; ++i) {
    // A run shorter than 3 has no gap, so its single post stands at `from` and the division by
    // zero is avoided.
    const float f = posts == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(posts);
    Prop(scene, parent, name + "_Post" + std::to_string(i), Mesh::Cylinder, from + span * f + glm::vec3{0, 1.0f, 0},
         {0.12f, 1.0f, 0.12f}, kFence);
  }
}

}  // namespace

GameObject& BuildResultYard(engine::Scene& scene) {
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  // The car stands right of the view's centre, where the result panel leaves the screen free.
  cam.transform().set_localPosition({-3.2f, 3.4f, -8.5f});
  // The aim point lies at x -4.6, well to the left of the towed car at x 0, and that is what
  // pushes the car to the right of the picture.
  cam.transform().LookAt({-4.6f, 0.9f, 1.0f});
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.53f, 0.74f, 0.92f, 1.0f};
  camera.farClipPlane = 300;

  GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().set_localEulerAngles({48, -35, 0});
  sun.AddComponent<engine::Light>();

  GameObject& yard = scene.CreateObject("ImpoundYard");
  engine::Transform& t = yard.transform();
  // Grass, yard and bay lines lie at -0.01, 0 and 0.01, because surfaces at the same height would
  // flicker through each other.
  FlatProp(scene, t, "Grass", Mesh::Plane, {0, -0.01f, 0}, {30, 1, 30}, {0.38f, 0.55f, 0.30f, 1.0f});
  FlatProp(scene, t, "Yard", Mesh::Plane, {0, 0, 4}, {2.4f, 1, 2.0f}, kConcrete);
  // Parking bays: the towed car in the middle one, a second car beside it.
  for (int i = 0; i < 4; ++i) {
    // The lines fall at x -4.5, -1.5, 1.5 and 4.5, which makes three bays centred on -3, 0 and 3;
    // the two cars below use the last two centres.
    const float x = -4.5f + 3.0f * static_cast<float>(i);
    FlatProp(scene, t, "BayLine_" + std::to_string(i), Mesh::Plane, {x, 0.01f, 2.5f}, {0.012f, 1, 0.5f}, kLine);
  }
  GameObject& towed = ParkedCar(scene, t, "TowedCar", {0, 0, 2.4f}, 8, {0.80f, 0.16f, 0.14f, 1.0f});
  ParkedCar(scene, t, "ParkedCar", {3.0f, 0, 2.8f}, -4, {0.20f, 0.42f, 0.78f, 1.0f});

  Fence(scene, t, "FenceBack", {-11, 0, 14}, {11, 0, 14});
  Fence(scene, t, "FenceLeft", {-11, 0, -6}, {-11, 0, 14});
  Fence(scene, t, "FenceRight", {11, 0, -6}, {11, 0, 14});

  // The booth at the gate and the yard's sign.
  Prop(scene, t, "Booth", Mesh::Cube, {7.5f, 1.3f, 9.0f}, {2.4f, 2.6f, 2.4f}, {0.92f, 0.90f, 0.84f, 1.0f});
  Prop(scene, t, "BoothRoof", Mesh::Cube, {7.5f, 2.7f, 9.0f}, {2.9f, 0.2f, 2.9f}, {0.30f, 0.32f, 0.36f, 1.0f});
  // The booth's near face is at z 7.8 (9.0 less half of 2.4), so the pane is set just in front of
  // it to stay visible. The sign's band is placed before the sign in the same way.
  Prop(scene, t, "BoothWindow", Mesh::Cube, {7.5f, 1.6f, 7.78f}, {1.6f, 0.8f, 0.04f}, kGlass);
  for (float x : {4.0f, 7.0f}) {
    // The name takes x cut to a whole number, here 4 and 7, so posts within the same metre would
    // share a name.
    Prop(scene, t, "SignPost_" + std::to_string(static_cast<int>(x)), Mesh::Cylinder, {x, 1.4f, 13.6f},
         {0.14f, 1.4f, 0.14f}, kFence);
  }
  Prop(scene, t, "Sign", Mesh::Cube, {5.5f, 3.0f, 13.6f}, {3.8f, 1.1f, 0.1f}, {0.95f, 0.72f, 0.12f, 1.0f});
  Prop(scene, t, "SignBand", Mesh::Cube, {5.5f, 3.0f, 13.54f}, {3.2f, 0.3f, 0.02f}, {0.12f, 0.12f, 0.14f, 1.0f});
  // A lamp post over the bays.
  Prop(scene, t, "LampPost", Mesh::Cylinder, {-2.0f, 2.2f, 6.5f}, {0.12f, 2.2f, 0.12f}, kFence);
  Prop(scene, t, "LampHead", Mesh::Cube, {-1.6f, 4.4f, 6.5f}, {0.9f, 0.16f, 0.35f}, {1.0f, 0.95f, 0.75f, 1.0f});
  return towed;
}

}  // namespace scenes
