/*
 * Draws one view of the world with OpenGL: the sun's shadow map, then opaque meshes, the sky,
 * translucent meshes, decals and effects. Init has to succeed before Render, since it builds the
 * programs, vertex arrays, textures and uniform locations that the passes use. Render picks one of
 * four lit programs and keeps its id and uniform locations in lit_ and lu_, on which BindMaterial,
 * DrawMesh and DrawEffects depend. Shapes are uploaded on first use by MeshOf and freed when their
 * owner has expired. Setup, drawing and destruction all call GL, so its context must be current
 * for them.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Shaders.h"

namespace render {

namespace {
using Mesh = engine::MeshRenderer::Mesh;

/// The decal's quad spans the primitive's footprint in XZ.
glm::mat4 DecalModel(const DrawItem& item) {
  // Under the same model matrix a plane's decal is ten times as wide as that of another mesh. The
  // scale is multiplied on the right, so it acts in the mesh's own space, before rotation and
  // translation.
  float size = item.mesh == Mesh::Plane ? 10.0f : 1.0f;
  return item.model * glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.0f, size));
}

// One vertex layout serves strips and sprites, so both go out in a single draw call. Mode is 0 for
// a strip, 1 for a sprite and 2 for a glowing sprite; corner runs from -1 to 1 across a sprite and
// stays zero on strips. Init describes the fields to GL by offset, so a new field needs an
// attribute there.
struct EffectVertex {
  glm::vec3 position;
  glm::vec2 corner;
  glm::vec4 color;
  float mode;
};

/// Ground strips sit this far above the surface the wheels stood on.
constexpr float kStripLift = 0.03f;
}  // namespace

void WorldRenderer::Drop(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  // Clearing the names makes a second Drop of the same mesh do nothing.
  m = {};
}

// Names still zero are skipped, so this also works after an Init that failed early. The GL context
// must still be current.
WorldRenderer::~WorldRenderer() {
  for (auto& m : meshes_) Drop(m);
  Drop(decal_);
  for (auto& [key, s] : shapes_) Drop(s.gpu);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
  if (effectVbo_) glDeleteBuffers(1, &effectVbo_);
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

// The vertex array remembers the index buffer and the attribute layout, so drawing later needs
// just the vao and indexCount. Locations 0 to 4 have to match the inputs of the vertex shaders
// that draw these meshes.
WorldRenderer::GpuMesh WorldRenderer::Upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  auto attrib = [&](GLuint index, GLint count, std::size_t offset) {
    glEnableVertexAttribArray(index);
    // GL takes offsets into the bound buffer as pointers.
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
  };
  attrib(0, 3, offsetof(MeshVertex, position));
  attrib(1, 3, offsetof(MeshVertex, normal));
  attrib(2, 2, offsetof(MeshVertex, uv));
  attrib(3, 1, offsetof(MeshVertex, shade));
  attrib(4, 1, offsetof(MeshVertex, metal));
  // The vertex array is unbound first, so that later index buffer bindings cannot change it.
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  return m;
}

const WorldRenderer::GpuMesh& WorldRenderer::MeshOf(const DrawItem& item) {
  if (!item.shape) return meshes_[static_cast<std::size_t>(item.mesh)];
  // The key is the shape's address, which can be reused after the shape is freed; the owner
  // reference tells the two cases apart. A new key gets an empty entry with vao 0. While the owner
  // lives the upload is not repeated, so changes to the vertices of a shape already drawn do not
  // show.
  ShapeMesh& cached = shapes_[item.shape.get()];
  // A new shape, or a new one where a freed one lived.
  if (!cached.gpu.vao || cached.owner.expired()) {
    Drop(cached.gpu);
    MeshData data;
    data.vertices.reserve(item.shape->vertices.size());
    // Shapes carry no metal value, so it is set to 0.
    for (const auto& v : item.shape->vertices) data.vertices.push_back({v.position, v.normal, v.uv, v.shade, 0.0f});
    data.indices = item.shape->indices;
    cached.gpu = Upload(data);
    cached.owner = item.shape;
  }
  return cached.gpu;
}

// Runs at the start of each Render, before any pass asks MeshOf for a mesh.
void WorldRenderer::DropUnusedShapes() {
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (it->second.owner.expired()) {
      Drop(it->second.gpu);
      // erase returns the next entry, so the loop must not advance the iterator in this branch.
      it = shapes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Programs are built first, and a failure returns before any texture, buffer or vertex array is
// made. The four lit programs are built for 0, 1, 4 and 9 shadow taps, in the order of the kernel
// index that Render computes.
bool WorldRenderer::Init() {
  if (!sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
      !litPrograms_[0].Build("lit", shaders::kLitVertex, shaders::LitFragment(0).c_str()) ||
      !litPrograms_[1].Build("lit", shaders::kLitVertex, shaders::LitFragment(1).c_str()) ||
      !litPrograms_[2].Build("lit", shaders::kLitVertex, shaders::LitFragment(4).c_str()) ||
      !litPrograms_[3].Build("lit", shaders::kLitVertex, shaders::LitFragment(9).c_str()) ||
      !depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment) ||
      !effect_.Build("effect", shaders::kEffectVertex, shaders::kEffectFragment)) {
    return false;
  }
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The cap rests on both the driver's limit and the renderer's name; a null name is passed as
    // an empty string.
    anisotropyCap_ = AnisotropyFor(renderer ? renderer : "", most);
  }
  UploadTextures();
  glGenVertexArrays(1, &effectVao_);
  glGenBuffers(1, &effectVbo_);
  glBindVertexArray(effectVao_);
  // The buffer has no storage yet: DrawEffects allocates it when needed. The attributes refer to
  // the buffer's name, so they stay valid when its storage is replaced.
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  {
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    auto attrib = [&](GLuint index, GLint count, std::size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
    };
    attrib(0, 3, offsetof(EffectVertex, position));
    attrib(1, 2, offsetof(EffectVertex, corner));
    attrib(2, 4, offsetof(EffectVertex, color));
    attrib(3, 1, offsetof(EffectVertex, mode));
  }
  glBindVertexArray(0);
  // MeshOf indexes meshes_ by the enum value, so kAllMeshes must follow the enum's order.
  for (std::size_t i = 0; i < meshes_.size(); ++i) meshes_[i] = Upload(BuildMesh(kAllMeshes[i]));
  decal_ = Upload(BuildDecalQuad());
  // The sky is drawn without vertex attributes, but a core profile still wants a vertex array
  // bound.
  glGenVertexArrays(1, &emptyVao_);

  for (std::size_t k = 0; k < litPrograms_.size(); ++k) {
    const GLuint l = litPrograms_[k].id();
    auto u = [&](const char* n) { return glGetUniformLocation(l, n); };
    // Filled by position, so the names must stand in the order of the struct's fields. Locations
    // belong to one program and can differ between the four. A name a variant does not use gives
    // -1, which glUniform calls ignore.
    litUniforms_[k] = {u("uModel"),     u("uNormalMatrix"), u("uViewProj"),  u("uLightViewProj"), u("uLift"),
                       u("uColor"),     u("uEye"),          u("uIntensity"), u("uFogStart"),      u("uFogEnd"),
                       u("uShadowTaps"), u("uShadowMap"),   u("uShadowTexel"), u("uDecal"),       u("uDecalSize"),
                       u("uSkyColor"),  u("uSunDir"),       u("uSunColor"),  u("uNormalOffset"),   u("uTexScale"),
                       u("uTextured"),  u("uAlbedo"),       u("uShadowTexelWorld"), u("uShadowDepthScale")};
  }
  eu_ = {effect_.Uniform("uViewProj"), effect_.Uniform("uEye"),    effect_.Uniform("uFogStart"),
         effect_.Uniform("uFogEnd"),   effect_.Uniform("uSkyColor"), effect_.Uniform("uSunDir"),
         effect_.Uniform("uSunColor")};
  su_ = {sky_.Uniform("uInvViewProj"), sky_.Uniform("uEye"), sky_.Uniform("uSkyColor"), sky_.Uniform("uSunDir"),
         sky_.Uniform("uSunColor")};
  du_ = {depth_.Uniform("uModel"), depth_.Uniform("uLightViewProj")};
  return true;
}

void WorldRenderer::UploadTextures() {
  // Rows of three-byte texels are packed without padding. At GL's default alignment of 4, the
  // 6-byte rows of a level 2 texels wide would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  textures_.assign(static_cast<std::size_t>(kProceduralTextureCount), 0);
  glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  for (int i = 0; i < kProceduralTextureCount; ++i) {
    const ProceduralTexture& t = kProceduralTextures[i];
    glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(i)]);
    // The build wrote every level: nothing is filtered down here. Four bytes a texel sample
    // faster than three on a software renderer.
    for (int level = 0, size = t.size; level < t.levels; ++level, size /= 2) {
      // The size halves with the level: a 256 texture uploads 256, 128, 64 and so on, for as many
      // levels as it has.
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, t.Level(level));
    }
    // Without this limit GL expects levels down to 1x1 and treats a shorter chain as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Keeps the map while the size stays the same and otherwise replaces both texture and framebuffer.
// On failure all names go back to zero and Render goes on without shadows; the next frame that
// wants them tries again.
bool WorldRenderer::EnsureShadowMap(int size) {
  if (shadowTexture_ && shadowSize_ == size) return true;
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of comparing a reference depth with the stored one, not the depth
  // itself, so the shader has to read it through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has depth and no colour attachment, so colour output and reading are turned
  // off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    engine::log().Warning("Cannot create the shadow map; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
    shadowSize_ = 0;
    return false;
  }
  shadowSize_ = size;
  return true;
}

// Writes the casters' depth as seen from the sun. It leaves the shadow framebuffer bound and
// culling off, so Render binds its target and sets its own state afterwards.
void WorldRenderer::ShadowPass(const WorldView& world, const glm::mat4& lightViewProj, int mapSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, mapSize, mapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // planes and quads are one-sided but cast from both
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more so on steep slopes, so that surfaces do not
  // shadow themselves through rounding.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth_.id());
  glUniformMatrix4fv(du_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  const Frustum volume = Frustum::FromMatrix(lightViewProj);
  // Casters are tested against the light's volume and not the camera's, because something outside
  // the view can still throw a shadow into it. The map holds no partial shadow: below an alpha of
  // 0.5 an item casts none.
  for (const DrawItem& item : world.items) {
    // A ground plane could only shadow what lies beneath it: it is left out of the map.
    if (!item.castShadows || item.mesh == engine::MeshRenderer::Mesh::Plane || item.color.a < 0.5f ||
        !volume.Intersects(item.centre, item.radius)) {
      continue;
    }
    const GpuMesh& m = MeshOf(item);
    glUniformMatrix4fv(du_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadowCasters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sets texture state just when it differs from the last mesh's. This holds only while
// boundTexture_ agrees with the uTextured uniform of the current program, which is why Render
// resets both together.
void WorldRenderer::BindMaterial(const DrawItem& item) {
  const int texture = texturesOn_ && item.texture >= 0 ? item.texture : -1;
  // Two untextured meshes in a row count as equal whatever their tile size.
  if (texture == boundTexture_ && (texture < 0 || item.textureTile == boundTile_)) return;
  if (texture >= 0) {
    if (boundTexture_ < 0) glUniform1i(lu_.textured, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(texture)]);
    glActiveTexture(GL_TEXTURE0);
    // The uniform is the inverse of the tile size: a tile of 4 gives 0.25. The floor of 0.01 keeps
    // a tile of 0 from dividing by zero and gives 100.
    glUniform1f(lu_.texScale, 1.0f / std::max(item.textureTile, 0.01f));
    boundTile_ = item.textureTile;
  } else {
    glUniform1i(lu_.textured, 0);
  }
  boundTexture_ = texture;
}

// Expects the lit program chosen by Render to be current. In the decal pass the item's own mesh
// and texture are left aside, and the shared quad is drawn over its footprint.
void WorldRenderer::DrawMesh(const DrawItem& item, bool decalPass) {
  if (!decalPass) BindMaterial(item);
  if (texturesOn_ && item.texture >= 0 && !decalPass) ++stats_.texturedMeshes;
  const glm::mat4 model = decalPass ? DecalModel(item) : item.model;
  // Keeps normals perpendicular to their surface under uneven scale: where x is stretched by 2,
  // the normal's x is halved.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  // Front faces are wound clockwise here. A model that mirrors has a negative determinant and
  // reverses the winding, so without the switch culling would remove its visible side.
  glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
  glUniformMatrix4fv(lu_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(lu_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(lu_.color, 1, glm::value_ptr(item.color));
  if (decalPass) {
    // The lengths of the x and z columns are the scales along those axes, including the factor
    // from DecalModel: a plane scaled by 2 gives 20.
    glUniform2f(lu_.decalSize, glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
  }
  const GpuMesh& m = decalPass ? decal_ : MeshOf(item);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.meshesDrawn;
}

void WorldRenderer::SetTextureFiltering(bool trilinear, float anisotropy) {
  anisotropy = std::clamp(anisotropy, 1.0f, anisotropyCap_);
  // Called every frame with a camera, so unchanged settings must not touch every texture again.
  if (trilinear == trilinear_ && anisotropy == anisotropy_) return;
  trilinear_ = trilinear;
  anisotropy_ = anisotropy;
  const bool anisotropic = anisotropyCap_ > 1.0f;
  // On the materials' unit: unit 0 holds the shadow map while the meshes are drawn.
  glActiveTexture(GL_TEXTURE1);
  // The last texture stays bound on unit 1. Render has set boundTexture_ to -1 before this call,
  // so the first textured mesh binds its own again.
  for (GLuint t : textures_) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    // The parameter comes from an extension, so it is left alone when the cap is not above 1.
    if (anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  }
  glActiveTexture(GL_TEXTURE0);
}

void WorldRenderer::DrawEffects(const WorldView& world) {
  if (world.sprites.empty() && world.strips.empty()) return;
  const ViewSetup& view = world.view;
  std::vector<EffectVertex> v;
  v.reserve((world.sprites.size() + world.strips.size()) * 6);
  auto quad = [&](const EffectVertex& a, const EffectVertex& b, const EffectVertex& c, const EffectVertex& d) {
    // Corners are given in order around the quad and become the triangles a, b, c and a, c, d: the
    // 6 vertices per item reserved above.
    v.insert(v.end(), {a, b, c, a, c, d});
  };
  for (const StripItem& s : world.strips) {
    glm::vec3 along = s.strip.to - s.strip.from;
    along.y = 0.0f;
    // Tested after flattening, so a strip that runs straight up or has no length is skipped before
    // normalize would divide by zero.
    if (glm::length(along) < 1e-4f) continue;
    // Horizontal and at right angles to the strip, half its width long: for a strip along +z with
    // a width of 0.4 it is (-0.2, 0, 0).
    const glm::vec3 side = glm::normalize(glm::vec3(-along.z, 0.0f, along.x)) * (s.strip.width * 0.5f);
    const glm::vec3 lift(0.0f, kStripLift, 0.0f);
    // Each end has its own alpha and GL blends between them: a colour alpha of 0.8 with a
    // fromAlpha of 0.5 starts at 0.4.
    const glm::vec4 cFrom(glm::vec3(s.color), s.color.a * s.strip.fromAlpha), cTo(glm::vec3(s.color), s.color.a * s.strip.alpha);
    quad({s.strip.from - side + lift, {}, cFrom, 0.0f}, {s.strip.from + side + lift, {}, cFrom, 0.0f},
         {s.strip.to + side + lift, {}, cTo, 0.0f}, {s.strip.to - side + lift, {}, cTo, 0.0f});
  }
  for (const SpriteItem& s : world.sprites) {
    // Built from the camera's right and up, so sprites face the view whichever way it turns.
    const glm::vec3 r = view.right * (s.sprite.size * 0.5f), u = view.up * (s.sprite.size * 0.5f);
    const glm::vec3 p = s.sprite.position;
    const float mode = s.glow ? 2.0f : 1.0f;
    quad({p - r - u, {-1, -1}, s.sprite.color, mode}, {p + r - u, {1, -1}, s.sprite.color, mode},
         {p + r + u, {1, 1}, s.sprite.color, mode}, {p - r + u, {-1, 1}, s.sprite.color, mode});
  }
  if (v.empty()) return;
  glBindVertexArray(effectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
  const auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(EffectVertex));
  if (v.size() > effectCapacity_) {
    // Counted in vertices and doubled to spare reallocations: a need of 600 reserves 1200, and
    // later frames up to that reuse the storage.
    effectCapacity_ = v.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity_ * sizeof(EffectVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
  glUseProgram(effect_.id());
  glUniformMatrix4fv(eu_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(eu_.eye, 1, glm::value_ptr(view.position));
  glUniform1f(eu_.fogStart, view.farPlane * 0.6f);
  glUniform1f(eu_.fogEnd, view.farPlane);
  glUniform3fv(eu_.skyColor, 1, glm::value_ptr(glm::vec3(world.background)));
  glUniform3fv(eu_.sunDir, 1, glm::value_ptr(world.sun.direction));
  glUniform3fv(eu_.sunColor, 1, glm::value_ptr(world.sun.color));
  glEnable(GL_DEPTH_TEST);
  // Effects are hidden by what stands in front of them, but leave no depth and so do not cut into
  // each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The shader's colour is added as it is, and what lies behind is dimmed by its alpha. A fragment
  // with alpha 0 therefore adds pure light.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
  stats_.effects = static_cast<int>(world.sprites.size() + world.strips.size());
  // Leaves the lit program current, as it was on entry.
  glUseProgram(lit_);
}

void WorldRenderer::Render(const WorldView& world, const QualitySettings& quality, const RenderTarget& target) {
  stats_ = {};
  DropUnusedShapes();
  // Without a camera the target is still cleared, to black, so that no old picture stays in it.
  // The counters remain at zero.
  if (!world.hasCamera) {
    target.BindWorld();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const ViewSetup& view = world.view;
  const SunLight& sun = world.sun;
  const glm::vec3 sky(world.background);
  const glm::vec3 sunColor = sun.color;

  // 1. The sun's shadow map.
  const bool shadows = quality.shadows && sun.shadows && EnsureShadowMap(quality.shadowMapSize);
  // These values stand when shadows are off: the identity matrix, no texel offset and a depth
  // range that is harmless to divide by.
  glm::mat4 lightViewProj(1.0f);
  float shadowTexel = 0.0f, shadowDepthRange = 1.0f;
  if (shadows) {
    // The map covers the view only as deep as something could receive a shadow, in steps of
    // 10 units so that its texels keep their size while the view changes a little.
    const Frustum inView = Frustum::FromMatrix(view.viewProjection);
    float reach = 0.0f;
    for (const DrawItem& item : world.items) {
      if (inView.Intersects(item.centre, item.radius)) {
        reach = std::max(reach, glm::dot(item.centre - view.position, view.forward) + item.radius);
      }
    }
    // If the farthest visible item ends 43 units ahead, the map covers 50, unless shadowDistance
    // is smaller.
    const float depth = std::min(quality.shadowDistance, std::ceil(reach / 10.0f) * 10.0f);
    const ShadowFit fit = FitShadow(view, sun.direction, depth, quality.shadowMapSize);
    lightViewProj = fit.viewProjection;
    shadowTexel = fit.texelSize;
    shadowDepthRange = fit.depthRange;
    ShadowPass(world, lightViewProj, quality.shadowMapSize);
  }

  // Without shadows the variant built for no taps is used. Otherwise 1 to 3 taps choose index 1, 4
  // to 8 index 2, and 9 or more index 3.
  const std::size_t kernel = !shadows ? 0 : (quality.shadowTaps >= 9 ? 3 : (quality.shadowTaps >= 4 ? 2 : 1));
  lit_ = litPrograms_[kernel].id();
  lu_ = litUniforms_[kernel];

  // 2. Clear to the sky's colour; the sky itself is drawn after the opaque meshes, only where
  //    none covers the pixel.
  target.BindWorld();
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);

  // 3. Opaque meshes, then the sky, then translucent meshes back to front.
  glUseProgram(lit_);
  // Uniforms belong to a program and the chosen variant can change with the settings, so all of
  // them are set again in each frame.
  glUniformMatrix4fv(lu_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniformMatrix4fv(lu_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform3fv(lu_.eye, 1, glm::value_ptr(view.position));
  glUniform3fv(lu_.skyColor, 1, glm::value_ptr(sky));
  glUniform3fv(lu_.sunDir, 1, glm::value_ptr(sun.direction));
  glUniform3fv(lu_.sunColor, 1, glm::value_ptr(sunColor));
  glUniform1f(lu_.intensity, sun.intensity);
  // Fog begins at 60 percent of the far plane and is full at it: for 500 units, from 300 to 500.
  // DrawEffects uses the same range, so effects fade along with the meshes.
  glUniform1f(lu_.fogStart, view.farPlane * 0.6f);
  glUniform1f(lu_.fogEnd, view.farPlane);
  glUniform1i(lu_.shadowTaps, shadows ? quality.shadowTaps : 0);
  glUniform1f(lu_.shadowTexel, shadows ? 1.0f / static_cast<float>(quality.shadowMapSize) : 0.0f);
  glUniform1f(lu_.shadowTexelWorld, shadowTexel);
  glUniform1f(lu_.shadowDepthScale, 1.0f / std::max(shadowDepthRange, 1.0f));
  // Receivers look up the map a texel and a half off their surface: no self-shadowing stripes.
  glUniform1f(lu_.normalOffset, shadowTexel * 1.5f);
  glUniform1i(lu_.shadowMap, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
  glUniform1f(lu_.lift, 0.0f);
  glUniform1i(lu_.decal, 0);
  glUniform1i(lu_.albedo, 1);
  // The uniform and boundTexture_ must say the same thing, or BindMaterial would skip a change
  // that is needed.
  glUniform1i(lu_.textured, 0);
  boundTexture_ = -1;
  texturesOn_ = quality.textures;
  SetTextureFiltering(quality.trilinear, quality.anisotropy);

  const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
  std::vector<const DrawItem*> opaque, translucent, decals;
  for (const DrawItem& item : world.items) {
    // Drops fully transparent items and those outside the view. Decals are sorted out before alpha
    // is looked at, so a translucent one still goes to the decal pass.
    if (item.color.a <= 0.0f || !frustum.Intersects(item.centre, item.radius)) continue;
    if (item.decal) decals.push_back(&item);
    else if (item.color.a < 0.999f) translucent.push_back(&item);
    else opaque.push_back(&item);
  }
  // Front to back, so that hidden pixels fail the depth test before they are shaded.
  auto distance = [&](const DrawItem* i) { return glm::length(i->centre - view.position); };
  // The stable sort keeps items at equal distance in the order of world.items, so they do not swap
  // places from frame to frame.
  std::stable_sort(opaque.begin(), opaque.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
  // Blending needs what lies behind to be in the picture already, hence farthest first.
  std::stable_sort(translucent.begin(), translucent.end(), [&](auto* a, auto* b) { return distance(a) > distance(b); });

  glEnable(GL_DEPTH_TEST);
  // Equality has to pass: the sky lies at the far plane's depth, the very value the buffer was
  // cleared to.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (auto* item : opaque) DrawMesh(*item, false);

  // The sky lies on the far plane: only pixels that no opaque mesh covers are shaded.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id());
  // Takes screen positions back into the world, from which a view direction for each pixel can be
  // found.
  const glm::mat4 invViewProj = glm::inverse(view.viewProjection);
  glUniformMatrix4fv(su_.invViewProj, 1, GL_FALSE, glm::value_ptr(invViewProj));
  glUniform3fv(su_.eye, 1, glm::value_ptr(view.position));
  glUniform3fv(su_.skyColor, 1, glm::value_ptr(sky));
  glUniform3fv(su_.sunDir, 1, glm::value_ptr(sun.direction));
  glUniform3fv(su_.sunColor, 1, glm::value_ptr(sunColor));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The lit program kept its uniforms while the sky was drawn, so nothing needs setting again.
  glUseProgram(lit_);

  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is weighted by the source alpha but alpha is not, so coverage adds up properly: 0.5
  // over 0.5 gives 0.75, and over an opaque 1 it stays 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent meshes are tested against the opaque ones but write no depth, so they do not hide
  // each other. Decals are drawn in this state too.
  glDepthMask(GL_FALSE);
  for (auto* item : translucent) DrawMesh(*item, false);

  // 4. Decals, lifted a little off the road they mark.
  glUniform1i(lu_.textured, 0);
  boundTexture_ = -1;
  glUniform1i(lu_.decal, 1);
  glUniform1f(lu_.lift, 0.02f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A negative offset pulls decals towards the camera; together with the lift it keeps them from
  // flickering against the surface below.
  glPolygonOffset(-1.0f, -2.0f);
  glDisable(GL_CULL_FACE);
  // Drawn in the order of world.items, so where decals overlap the later one lies on top.
  for (auto* item : decals) DrawMesh(*item, true);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // 5. Skid marks, dust, smoke and sparks.
  if (quality.effects) DrawEffects(world);

  // glClear obeys the depth mask, so with writes left off the next frame's depth clear would do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // DrawMesh changes the winding from mesh to mesh; this is GL's default again.
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace render
