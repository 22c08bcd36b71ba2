/*
 * Builds shader programs and the off-screen buffers of a frame, and draws the finished frame into
 * the window. A frame goes through BindWorld, Resolve, BindResolved and then FramePresenter::Draw,
 * which samples the resolved colour texture; without multisampling the world is drawn straight
 * into the resolved framebuffer and Resolve returns at once. Ensure must have succeeded before the
 * binds, since they use the handles and the size it stored. A handle of 0 means that nothing is
 * held, and the destructors and Release test for it before deleting.
 */
#include "engine/render/GlObjects.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Shaders.h"

namespace render {

namespace {

// On failure the driver's message is logged, cut to the buffer's size, and the shader object is
// deleted before 0 is returned, so the caller frees only handles that are not 0.
GLuint Compile(GLenum type, const char* source, const char* name) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char msg[2048] = {};
    glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
    engine::log().Error(std::string("Shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                        " does not compile: " + msg);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  // Both stages are compiled before this test, so one call logs the errors of both; the stage that
  // did compile is freed here.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL keeps an attached shader alive until its program is deleted, so after these calls the
  // program alone holds the stages and no path below has to free them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char msg[2048] = {};
    glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
    engine::log().Error(std::string("Shader ") + name + " does not link: " + msg);
    glDeleteProgram(p);
    return false;
  }
  // The old program goes only once the new one has linked, so a failed rebuild leaves the previous
  // one usable. Uniform locations belong to a program and must be looked up again after a
  // successful build.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}

int MaxTargetSize() {
  GLint tex = 0, rb = 0, dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  // A target needs a texture, renderbuffers and a viewport of one size, so the tightest limit
  // counts: 16384, 8192 and 32768 x 32768 give 8192.
  return std::min({tex, rb, dims[0], dims[1]});
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  // Zeroing the handles makes valid() false and lets Release run again harmlessly, as the
  // destructor does after a failed Ensure.
  resolveFbo_ = colorTexture_ = depth_ = msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
  width_ = height_ = samples_ = 0;
}

bool RenderTarget::Ensure(int width, int height, int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The sample count ends up as 0 or at least 2: a request for 8 where the GL offers 4 becomes 4,
  // and where it offers 1 the next line turns the result into 0.
  samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
  if (samples == 1) samples = 0;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The adjusted values are compared, so a repeated request for 0 x 0 matches the 1 x 1 target it
  // made before.
  if (valid() && width == width_ && height == height_ && samples == samples_) return true;
  Release();

  glGenTextures(1, &colorTexture_);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with only level 0 present the texture would be
  // incomplete under it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The resolved framebuffer has a depth buffer too, because the world is drawn directly into it
  // when there is no multisampling.
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  // The attachments of a framebuffer must agree in their sample count, so the multisampled one
  // gets its own colour and depth buffers.
  if (ok && samples > 0) {
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Carry on without multisampling rather than without a picture.
      engine::log().Warning("Multisampling is not available; drawing without it");
      glDeleteFramebuffers(1, &msaaFbo_);
      glDeleteRenderbuffers(1, &msaaColor_);
      glDeleteRenderbuffers(1, &msaaDepth_);
      msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
      samples = 0;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    engine::log().Error("Cannot create a " + std::to_string(width) + " x " + std::to_string(height) + " frame buffer");
    Release();
    return false;
  }
  // The size is stored only on success, and samples_ holds what was obtained: 0 after the fallback
  // above.
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void RenderTarget::BindWorld() const {
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() const {
  if (!msaaFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  // Only colour is copied, so the world's depth does not reach the resolved framebuffer's depth
  // buffer. Both rectangles have the same size, as a multisample resolve requires.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::BindResolved() const {
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glViewport(0, 0, width_, height_);
}

std::vector<std::uint8_t> RenderTarget::ReadRgb() const {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  if (!valid()) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  // The vector has no padding between rows. With GL's default alignment of 4, a row of 5 pixels
  // would take 16 bytes instead of 15 and the read would run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return rgb;
}

FramePresenter::~FramePresenter() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool FramePresenter::Init() {
  if (!program_.Build("present", shaders::kPresentVertex, shaders::kPresentFragment)) return false;
  frameUniform_ = program_.Uniform("uFrame");
  scaleUniform_ = program_.Uniform("uScale");
  // Core-profile GL refuses to draw without a vertex array bound. This one has no attributes set
  // up, so the vertex shader has to place the three vertices of Draw itself.
  glGenVertexArrays(1, &vao_);
  return true;
}

void FramePresenter::Draw(const RenderTarget& frame, int windowWidth, int windowHeight) const {
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // Earlier passes may have left these on, and each could drop or blend parts of the picture. They
  // stay off on return, so a later pass has to enable what it needs.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame.colorTexture());
  glUniform1i(frameUniform_, 0);
  // Frame pixels per window pixel: a 1280 x 720 frame in a 2560 x 1440 window gives 0.5 and 0.5.
  // The window's sides were raised to at least 1 above, which keeps the division valid.
  glUniform2f(scaleUniform_, static_cast<float>(frame.width()) / static_cast<float>(windowWidth),
              static_cast<float>(frame.height()) / static_cast<float>(windowHeight));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace render
