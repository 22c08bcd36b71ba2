#pragma once
// Draws a WorldView with GL: the sky gradient, the sun's shadow map, lit meshes with their
// materials' textures, translucent meshes back to front, decals on the road, the effects (skid
// marks, dust, smoke and sparks) in one batch, and distance fog that ends at the far plane.

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/render/GlObjects.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Quality.h"
#include "engine/render/WorldScene.h"

namespace render {

class WorldRenderer {
 public:
  WorldRenderer() = default;
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  /// Builds the programs and uploads the meshes; false (logged) when the GL refuses.
  bool Init();

  /// Draws `world` into the target's world buffer, clearing it first. Without a camera the
  /// buffer is cleared to black.
  void Render(const WorldView& world, const QualitySettings& quality, const RenderTarget& target);

  struct Stats {
    int meshesDrawn = 0;
    int shadowCasters = 0;
    int texturedMeshes = 0;
    /// Sprites and ground strips of the effects batch.
    int effects = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  GpuMesh Upload(const MeshData& data);
  static void Drop(GpuMesh& m);
  bool EnsureShadowMap(int size);
  void ShadowPass(const WorldView& world, const glm::mat4& lightViewProj, int mapSize);
  void DrawMesh(const DrawItem& item, bool decalPass);
  /// The uploaded mesh of an item: its primitive's, or its shape's (uploaded at first use).
  const GpuMesh& MeshOf(const DrawItem& item);
  /// Frees the buffers of shapes that nothing holds any longer.
  void DropUnusedShapes();
  void BindMaterial(const DrawItem& item);
  void DrawEffects(const WorldView& world);
  void UploadTextures();
  void SetTextureFiltering(bool trilinear, float anisotropy);

  std::array<GpuMesh, std::size(kAllMeshes)> meshes_{};
  GpuMesh decal_{};
  struct ShapeMesh {
    std::weak_ptr<const engine::MeshShape> owner;
    GpuMesh gpu;
  };
  std::unordered_map<const engine::MeshShape*, ShapeMesh> shapes_;
  GLuint emptyVao_ = 0;
  GlProgram sky_, depth_, effect_;
  /// The lit program for each shadow kernel (none, 1, 4 and 9 taps), its uniforms, and the one
  /// this frame draws with.
  std::array<GlProgram, 4> litPrograms_;
  std::vector<GLuint> textures_;  // kProceduralTextures' order
  GLuint effectVao_ = 0, effectVbo_ = 0;
  std::size_t effectCapacity_ = 0;
  // The material state last set on the lit program while drawing: -2 none yet, -1 untextured.
  int boundTexture_ = -2;
  float boundTile_ = 0.0f;
  bool texturesOn_ = true;
  // The filtering last set on the textures (none yet: the first frame sets it).
  bool trilinear_ = false;
  float anisotropy_ = 0.0f;
  // The most anisotropy this GL samples with well (1 on a software rasteriser or without the
  // extension), found at Init.
  float anisotropyCap_ = 1.0f;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  Stats stats_;

  struct LitUniforms {
    GLint model, normalMatrix, viewProj, lightViewProj, lift, color, eye, intensity, fogStart, fogEnd, shadowTaps,
        shadowMap, shadowTexel, decal, decalSize, skyColor, sunDir, sunColor, normalOffset, texScale, textured,
        albedo, shadowTexelWorld, shadowDepthScale;
  };
  std::array<LitUniforms, 4> litUniforms_{};
  LitUniforms lu_{};
  GLuint lit_ = 0;
  struct EffectUniforms {
    GLint viewProj, eye, fogStart, fogEnd, skyColor, sunDir, sunColor;
  } eu_{};
  struct SkyUniforms {
    GLint invViewProj, eye, skyColor, sunDir, sunColor;
  } su_{};
  struct DepthUniforms {
    GLint model, lightViewProj;
  } du_{};
};

}  // namespace render
