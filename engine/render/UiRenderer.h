#pragma once
// The GL backend of the UI: draws a UiDrawList over the bound target with blending.

#include "engine/render/GlObjects.h"
#include "engine/render/UiDrawList.h"

namespace render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the program and buffers; false (logged) when the GL refuses.
  bool Init();
  /// Draws `list` over the bound framebuffer of `width` x `height` pixels.
  void Render(const UiDrawList& list, int width, int height);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint target_ = -1, texture_ = -1;
  GLuint white_ = 0;  // bound when a batch has no texture
};

}  // namespace render
