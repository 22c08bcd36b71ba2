#pragma once
// Owners of the GL objects the renderers use: shader programs and the frame's render targets.
// Every call needs the window's GL context current on the calling thread (the main thread).

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false, with the driver's message logged under `name`, on failure.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  GLuint id() const { return id_; }
  GLint Uniform(const char* uniformName) const { return glGetUniformLocation(id_, uniformName); }

 private:
  GLuint id_ = 0;
};

/// Where a frame is drawn: a multisampled buffer for the world when asked for, resolved into a
/// single-sample colour texture on which the UI is drawn and from which the window and the
/// screen captures take the picture. It keeps the last frame until the next one is drawn.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// (Re)creates the buffers for `width` x `height` pixels with `samples` per pixel for the
  /// world (0 or 1 = none; lowered to what the GL offers). False when the GL refuses.
  bool Ensure(int width, int height, int samples);
  void Release();

  /// Binds the buffer the world is drawn into, with the viewport over all of it.
  void BindWorld() const;
  /// Copies the multisampled world into the resolved colour (nothing to do without samples).
  void Resolve() const;
  /// Binds the resolved colour for the UI pass.
  void BindResolved() const;
  /// The resolved picture's texture.
  GLuint colorTexture() const { return colorTexture_; }
  /// The resolved picture, 3 bytes per pixel, rows from the bottom.
  std::vector<std::uint8_t> ReadRgb() const;

  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  bool valid() const { return resolveFbo_ != 0; }

 private:
  int width_ = 0, height_ = 0, samples_ = 0;
  GLuint resolveFbo_ = 0, colorTexture_ = 0, depth_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
};

/// Puts a finished frame on the window's framebuffer with a program of its own. (A framebuffer
/// blit would do, but software GLs build their blit shaders anew in every process, where the
/// shader cache keeps this program's.)
class FramePresenter {
 public:
  FramePresenter() = default;
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  bool Init();
  /// Draws `frame` over the whole window framebuffer of the given size, and leaves it bound.
  void Draw(const RenderTarget& frame, int windowWidth, int windowHeight) const;

 private:
  GlProgram program_;
  GLint frameUniform_ = -1, scaleUniform_ = -1;
  GLuint vao_ = 0;
};

/// The largest picture side the GL can draw into.
int MaxTargetSize();

}  // namespace render
