/*
 * Uploads a recorded UI draw list and replays its commands as indexed triangles in one shader
 * program. Init has to succeed before Render, because it creates the vertex array, the two buffers
 * and the white texture that Render binds. Destruction deletes GL objects, so the owner does it
 * while the context is still current.
 */
#include "engine/render/UiRenderer.h"

#include <cstddef>

#include "engine/render/Shaders.h"

namespace render {

UiRenderer::~UiRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (white_) glDeleteTextures(1, &white_);
}

bool UiRenderer::Init() {
  if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment)) return false;
  target_ = program_.Uniform("uTarget");
  texture_ = program_.Uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  // The vertex array records the attribute layout and the index buffer binding made below, so it
  // is bound first and unbound only after both are in place.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  auto attrib = [&](GLuint index, GLint count, std::size_t offset) {
    glEnableVertexAttribArray(index);
    // GL takes offsets into the bound buffer as pointers.
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
  };
  attrib(0, 2, offsetof(UiVertex, position));
  attrib(1, 2, offsetof(UiVertex, uv));
  attrib(2, 4, offsetof(UiVertex, color));
  attrib(3, 2, offsetof(UiVertex, local));
  attrib(4, 2, offsetof(UiVertex, halfSize));
  attrib(5, 4, offsetof(UiVertex, shape));
  attrib(6, 2, offsetof(UiVertex, fill));
  glBindVertexArray(0);

  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; this texture has a single level and would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void UiRenderer::Render(const UiDrawList& list, int width, int height) {
  if (list.commands().empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so the target's coverage is kept: 0.5 drawn over 1 stays 0.5 + 1 *
  // 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(target_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  for (const UiDrawCommand& cmd : list.commands()) {
    if (cmd.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, cmd.texture ? cmd.texture : white_);
    // The last argument is a byte offset into the index buffer: firstIndex 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.firstIndex) * sizeof(std::uint32_t)));  // NOLINT(performance-no-int-to-ptr)
  }
  glBindVertexArray(0);
  // Depth testing and culling stay off, so a later pass that needs them enables them itself.
  glDisable(GL_BLEND);
}

}  // namespace render
