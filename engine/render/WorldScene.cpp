/*
 * Flattens the loaded scenes into one WorldView per call. The main camera is chosen first because
 * distance culling measures from its position; a single walk over the objects then gathers the
 * sun, meshes, sprites and ground strips. Objects that are destroyed or inactive in the hierarchy
 * are passed over, and so are disabled components.
 */
#include "engine/render/WorldScene.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ProceduralTextures.h"

namespace render {

namespace {
bool Live(const engine::Behaviour& b) {
  const engine::GameObject& o = b.gameObject();
  return b.enabled() && !o.IsDestroyed() && o.activeInHierarchy();
}
}  // namespace

float MeshRadius(engine::MeshRenderer::Mesh mesh) {
  // Built once, on the first call, since making a whole mesh just to read its radius is too costly
  // per item. Looking up by enum value relies on kAllMeshes following the enum's order.
  static const std::array<float, std::size(kAllMeshes)> radii = [] {
    std::array<float, std::size(kAllMeshes)> r{};
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = BuildMesh(kAllMeshes[i]).boundingRadius;
    return r;
  }();
  auto i = static_cast<std::size_t>(mesh);
  return i < radii.size() ? radii[i] : 1.0f;
}

const engine::Camera* FindMainCamera(const engine::SceneManager& scenes) {
  const engine::Camera* best = nullptr;
  for (engine::Scene* s : scenes.loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      if (o.IsDestroyed() || !o.activeInHierarchy()) return;
      for (auto* cam : o.GetComponents<engine::Camera>()) {
        // With >= a later camera of equal depth replaces the earlier one; > would keep the first.
        if (cam->enabled() && (!best || cam->depth >= best->depth)) best = cam;
      }
    });
  }
  return best;
}

WorldView CollectWorld(const engine::SceneManager& scenes, float aspect, float drawDistance) {
  WorldView w;
  const engine::Camera* cam = FindMainCamera(scenes);
  if (cam) {
    w.hasCamera = true;
    w.background = cam->backgroundColor;
    const engine::Transform& t = cam->transform();
    float far = std::min(cam->farClipPlane, drawDistance);
    w.view = MakeView(t.position(), t.rotation(), cam->fieldOfView, aspect, cam->nearClipPlane, far);
  }

  bool sunFound = false;
  for (engine::Scene* s : scenes.loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      if (o.IsDestroyed() || !o.activeInHierarchy()) return;
      if (!sunFound) {
        for (auto* light : o.GetComponents<engine::Light>()) {
          if (sunFound || !Live(*light) || light->type != engine::Light::LightType::Directional) continue;
          glm::vec3 dir = light->transform().forward();
          // A near-zero forward vector cannot be normalised, so the default direction stays while
          // colour and intensity still come from the light.
          if (glm::length(dir) > 1e-6f) w.sun.direction = glm::normalize(dir);
          w.sun.color = light->color;
          w.sun.intensity = light->intensity;
          w.sun.shadows = light->shadows;
          sunFound = true;
        }
      }
      for (auto* r : o.GetComponents<engine::MeshRenderer>()) {
        if (!r->enabled()) continue;
        DrawItem item;
        item.mesh = r->mesh;
        item.model = o.transform().localToWorldMatrix();
        item.color = r->color;
        item.castShadows = r->castShadows && !r->decal;
        item.decal = r->decal;
        item.centre = glm::vec3(item.model[3]);
        // The longest axis scales the sphere so that it still encloses an unevenly scaled mesh:
        // scale (1, 3, 2) turns radius 0.5 into 1.5.
        float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                glm::length(glm::vec3(item.model[2]))});
        item.shape = r->shape;
        item.radius = (r->shape ? r->shape->boundingRadius : MeshRadius(r->mesh)) * scale;
        // Measured to the sphere's near side: a centre 104 away with radius 5 counts as 99 and
        // survives a cullDistance of 100. Zero or less turns culling off.
        if (r->cullDistance > 0.0f && w.hasCamera &&
            glm::length(item.centre - w.view.position) - item.radius > r->cullDistance) {
          continue;
        }
        if (!r->texture.empty()) {
          item.texture = FindProceduralTexture(r->texture);
          if (item.texture >= 0) {
            // A positive tile size on the renderer overrides the texture's own.
            item.textureTile =
                r->textureTile > 0.0f ? r->textureTile : kProceduralTextures[item.texture].tileMetres;
          }
        }
        w.items.push_back(item);
      }
      for (auto* set : o.GetComponents<engine::BillboardSet>()) {
        if (!set->enabled()) continue;
        for (const engine::Billboard& b : set->billboards) {
          if (b.color.a > 0.0f && b.size > 0.0f) w.sprites.push_back({b, set->glow});
        }
      }
      for (auto* set : o.GetComponents<engine::GroundStrips>()) {
        if (!set->enabled()) continue;
        for (const engine::GroundStrip& strip : set->strips) {
          // The larger alpha decides, so a strip fading in from zero is kept.
          if (std::max(strip.alpha, strip.fromAlpha) > 0.0f) w.strips.push_back({strip, set->color});
        }
      }
    });
  }
  // The default direction is about 0.98 long, not a unit vector.
  if (!sunFound) w.sun.direction = glm::normalize(w.sun.direction);
  return w;
}

}  // namespace render
