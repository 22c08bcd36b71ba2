/*
 * Runs the window's life and its part in each engine frame. Open starts SDL video, creates the GL
 * context and then the renderers that need it; Close undoes this in reverse dependency order.
 * Attach registers hooks that draw into an off-screen frame, copy it to the window and, at the
 * frame's end, write the queued captures. PumpEvents and Present run around the engine's frame,
 * the first feeding input and tracking size, the second swapping the buffers. All state lives in
 * Impl, which the hooks reach through a raw pointer guarded by a weak handle.
 */
#include "engine/platform/ScreenCapture.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/render/GlObjects.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Inspector.h"
#include "engine/render/Quality.h"
#include "engine/render/SdlLibrary.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiPainter.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WindowInput.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/Platform.h"

namespace render {

namespace {
// A null name, meaning no driver is running, counts as not real.
bool RealDriver(const char* driver) {
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

/// Starts SDL's video on a real display. A busy display server can refuse a connection for a
/// moment (the socket's backlog is full), and SDL then falls back to its offscreen driver: a
/// few immediate attempts ride that out.
bool StartVideo() {
  if (LoadSdl() == nullptr) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    if (RealDriver(Sdl().GetCurrentVideoDriver())) return true;
    // Video has to be shut down before the next attempt, since SDL picks its driver only when the
    // subsystem starts.
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
  return false;
}

/// DisplayAvailable leaves SDL's video started for the window that follows, which takes it
/// over: the display is not connected to twice in a row.
bool videoHeld = false;
}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool controllersInit = false;
  WindowOptions options;
  std::unique_ptr<UiFonts> fonts;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<WorldRenderer> world;
  std::unique_ptr<FramePresenter> presenter;
  std::unique_ptr<UiRenderer> ui;
  std::unique_ptr<UiPainter> painter;
  UiDrawList drawList;
  RenderTarget frame;
  Inspector inspector;
  int quality = 1;
  // Differs from the levels a device is expected to report, so the first comparison in
  // FollowDevice takes the device's level.
  static constexpr int kNoLevel = -1000;
  int deviceLevel = kNoLevel;  // the device's level last followed
  bool fullscreen = false;
  bool closed = false;
  // Set once RenderHook has completed a frame; until then there are no pixels for a plain capture
  // or SaveLastFrame to read.
  bool drawn = false;
  int maxTarget = 0;
  FrameStats stats;

  // Hooks hold a weak handle and the attachment they belong to.
  std::shared_ptr<char> alive = std::make_shared<char>(0);
  // Number of the latest Attach. Hooks carry the number they were registered with and do nothing
  // once it differs.
  int attachment = 0;

  struct Capture {
    std::string path;
    int factor = 1;
  };
  // Filled by RequestCapture and emptied by EndOfFrameHook; Close drops whatever is still waiting.
  std::vector<Capture> pending;

  WindowInput input;

  ~Impl() { Close(); }

  // Also cleans up after an Open that failed halfway, and may run repeatedly: each step checks for
  // or tolerates what was never created.
  void Close() {
    pending.clear();
    // The resets below delete GL objects, which needs this window's context to be current.
    if (gl) Sdl().GL_MakeCurrent(window, gl);
    // The painter was built from the fonts and textures, so it goes before them.
    painter.reset();
    ui.reset();
    world.reset();
    presenter.reset();
    textures.reset();
    frame.Release();
    fonts.reset();
    input.CloseController();
    if (gl) Sdl().GL_DeleteContext(gl);
    gl = nullptr;
    if (window) {
      Sdl().DestroyWindow(window);
      // One SDL video reference belongs to an existing window. When CreateWindow fails, Open gives
      // the reference back itself, so this must stay inside the check.
      Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    }
    window = nullptr;
    if (controllersInit) Sdl().QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersInit = false;
    drawn = false;
  }

  glm::ivec2 Drawable() const {
    int w = 0, h = 0;
    if (window) Sdl().GL_GetDrawableSize(window, &w, &h);
    // At least 1 x 1, also with no window or a minimised one, so that the aspect ratio in
    // DrawFrame never divides by zero.
    return {std::max(w, 1), std::max(h, 1)};
  }
  glm::ivec2 Points() const {
    int w = 0, h = 0;
    if (window) Sdl().GetWindowSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  void SyncScreenSize(engine::Engine& e) {
    glm::ivec2 size = Drawable();
    if (engine::UiSystem::Of(e).screenSize() != size) engine::UiSystem::Of(e).SetScreenSize(size.x, size.y);
  }

  void FollowDevice(engine::Engine& e) {
    if (const engine::Device* device = engine::Platform::Of(e).device) {
      int level = device->GetQualityLevel();
      // Compares the raw level, not the clamped one, and only acts on a change. A level chosen
      // through SetQuality therefore lasts until the device reports a different one.
      if (level != deviceLevel) {
        deviceLevel = level;
        quality = std::clamp(level, 0, kQualityLevels - 1);
      }
    }
  }

  // Draws world and UI into any target, so RenderHook uses it for the window's frame and
  // EndOfFrameHook for enlarged captures. An enlarged capture overwrites the frame statistics too.
  void DrawFrame(engine::Engine& e, const RenderTarget& target, const QualitySettings& q) {
    const int w = target.width(), h = target.height();
    WorldView view = CollectWorld(e.scenes(), static_cast<float>(w) / static_cast<float>(h), q.drawDistance);
    world->Render(view, q, target);
    target.Resolve();
    // The UI goes on after the world has been resolved, straight onto the resolved picture.
    target.BindResolved();
    drawList.Clear();
    painter->Begin(drawList, {static_cast<float>(w), static_cast<float>(h)});
    painter->PaintCanvases(engine::UiSystem::Of(e));
    // UiRenderer replays commands in order without a depth test, so what is recorded later covers
    // what came before: toasts over canvases, the inspector over both.
    painter->PaintToasts(engine::UiSystem::Of(e), e.time().realtimeSinceStartup());
    if (inspector.visible()) inspector.Paint(*painter, e.scenes());
    ui->Render(drawList, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats.meshesDrawn = world->lastStats().meshesDrawn;
    stats.shadowCasters = world->lastStats().shadowCasters;
    stats.texturedMeshes = world->lastStats().texturedMeshes;
    stats.effects = world->lastStats().effects;
    stats.uiQuads = drawList.quadCount();
  }

  // The order matters: the device's level is followed before the quality settings are read, and
  // the screen size is updated before the canvases are painted with it.
  void RenderHook(engine::Engine& e) {
    if (!window) return;
    Sdl().GL_MakeCurrent(window, gl);
    FollowDevice(e);
    SyncScreenSize(e);
    const glm::ivec2 size = Drawable();
    const QualitySettings q = QualityForLevel(quality);
    // Without a usable target the frame is skipped, and the window keeps what it showed.
    if (!frame.Ensure(size.x, size.y, q.msaaSamples)) return;
    DrawFrame(e, frame, q);
    presenter->Draw(frame, size.x, size.y);
    drawn = true;
    textures->EndFrame();
  }

  void EndOfFrameHook(engine::Engine& e) {
    if (!window || pending.empty()) return;
    Sdl().GL_MakeCurrent(window, gl);
    // The queue is taken over before anything is drawn, so a request arriving meanwhile joins the
    // emptied queue for a later frame and does not disturb this loop.
    std::vector<Capture> captures = std::move(pending);
    pending.clear();
    for (const Capture& c : captures) {
      std::vector<std::uint8_t> rgb;
      int w = 0, h = 0;
      // At the window's own size the finished frame is read back, with no second drawing.
      if (c.factor <= 1) {
        if (!drawn) {
          engine::log().Error("Cannot capture the screen to " + c.path + ": no frame was drawn");
          continue;
        }
        rgb = frame.ReadRgb();
        w = frame.width();
        h = frame.height();
      } else {
        // Drawn again at the larger size; supersampling stands in for multisampling.
        QualitySettings q = QualityForLevel(quality);
        q.msaaSamples = 0;
        // A 1280 x 720 drawable with factor 2 is drawn at 2560 x 1440.
        const glm::ivec2 size = Drawable() * c.factor;
        RenderTarget big;
        if (!big.Ensure(size.x, size.y, 0)) {
          engine::log().Error("Cannot capture the screen to " + c.path + ": the picture is too large");
          continue;
        }
        DrawFrame(e, big, q);
        rgb = big.ReadRgb();
        w = big.width();
        h = big.height();
      }
      if (WritePng(c.path, w, h, rgb, true)) {
        engine::log().Info("Saved a screen capture to " + c.path);
      } else {
        engine::log().Error("Cannot write the screen capture " + c.path);
      }
    }
  }

  void SetFullscreen(bool on) {
    if (!window) return;
    // The flag changes only when SDL agrees, so the next toggle starts from the window's real
    // state.
    if (Sdl().SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    else engine::log().Warning(std::string("Cannot change to fullscreen: ") + SdlError());
  }

};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Window::~Window() = default;

bool Window::DisplayAvailable() {
  if (videoHeld) return true;
  if (!StartVideo()) return false;
  videoHeld = true;
  return true;
}

// Calling this on an open window succeeds at once and ignores the new options.
bool Window::Open(const WindowOptions& options) {
  Impl& m = *impl_;
  if (m.window) return true;
  m.options = options;
  if (!StartVideo()) {
    engine::log().Error("Cannot start the display: " + SdlError());
    return false;
  }
  // SDL counts starts of a subsystem. DisplayAvailable holds one and StartVideo has just added a
  // second, so dropping one leaves exactly the one that Close returns, without disconnecting in
  // between.
  if (videoHeld) {  // the window holds SDL's video from now on
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    videoHeld = false;
  }
  m.controllersInit = Sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // SDL reads these attributes when the window and context are created, so they have to be set
  // before both.
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  Sdl().GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn off screen and copied
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.window = Sdl().CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!m.window) {
    engine::log().Error(std::string("Cannot open the window: ") + SdlError());
    // Close returns the video reference only along with a window, and there is none here.
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    m.Close();
    return false;
  }
  m.gl = Sdl().GL_CreateContext(m.window);
  // epoxy reports the version as ten times the major number plus the minor, so 3.3 is 33. It asks
  // the current context, which GL_CreateContext has just made current.
  if (!m.gl || epoxy_gl_version() < 33) {
    engine::log().Error(std::string("Cannot create an OpenGL 3.3 core context: ") + SdlError());
    m.Close();
    return false;
  }
  Sdl().GL_MakeCurrent(m.window, m.gl);
  Sdl().GL_SetSwapInterval(options.vsync ? 1 : 0);
  m.fullscreen = options.fullscreen;

  m.fonts = std::make_unique<UiFonts>();
  m.fonts->regular.Load(options.fontFile);
  m.fonts->bold.Load(options.boldFontFile);
  m.textures = std::make_unique<TextureCache>(options.spriteFolders);
  m.painter = std::make_unique<UiPainter>(*m.fonts, *m.textures);
  m.world = std::make_unique<WorldRenderer>();
  m.ui = std::make_unique<UiRenderer>();
  m.presenter = std::make_unique<FramePresenter>();
  // The Init calls need the current context. If one fails, the rest are skipped and Close releases
  // everything built so far.
  if (!m.world->Init() || !m.ui->Init() || !m.presenter->Init()) {
    m.Close();
    return false;
  }
  m.maxTarget = MaxTargetSize();
  // Holds until the first Render hook of an engine with a device, whose own level then replaces
  // it.
  m.quality = std::clamp(options.quality, 0, kQualityLevels - 1);
  m.closed = false;
  const glm::ivec2 size = m.Drawable();
  engine::log().Info("Opened a " + std::to_string(size.x) + " x " + std::to_string(size.y) + " window on " +
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

bool Window::isOpen() const { return impl_->window != nullptr; }

void Window::Attach(engine::Engine& engine) {
  Impl* m = impl_.get();
  // A second Attach raises the number from 1 to 2, and the hooks holding 1 fall silent without
  // being removed from their engine.
  const int attachment = ++m->attachment;
  m->deviceLevel = Impl::kNoLevel;  // follow the new engine's device from its current level
  std::weak_ptr<char> alive = m->alive;
  engine.AddHook(engine::FrameStage::Render, [m, alive, attachment, &engine] {
    // The handle is tested first: once the Window is gone, m points to freed memory and must not
    // be read. The only strong reference lives in Impl.
    if (!alive.expired() && m->attachment == attachment) m->RenderHook(engine);
  });
  engine.AddHook(engine::FrameStage::EndOfFrame, [m, alive, attachment, &engine] {
    if (!alive.expired() && m->attachment == attachment) m->EndOfFrameHook(engine);
  });
  if (m->window) m->SyncScreenSize(engine);
  engine::ScreenCapture::Install(engine, [this, alive, attachment](const std::string& path, int sizeFactor) {
    return !alive.expired() && impl_->attachment == attachment && RequestCapture(path, sizeFactor);
  });
}

bool Window::PumpEvents(engine::Engine& engine) {
  Impl& m = *impl_;
  if (!m.window) return false;
  SDL_Event ev;
  while (Sdl().PollEvent(&ev)) {
    const WindowRequest r = m.input.Translate(engine, ev, {Sdl().GetWindowID(m.window), m.Points(), m.Drawable()}, m.inspector);
    // The remaining events are still handled. The window itself stays open until it is destroyed,
    // but the flag is cleared only by an Open that builds a new one.
    if (r.close) m.closed = true;
    if (r.resized) m.SyncScreenSize(engine);
    if (r.toggleFullscreen) m.SetFullscreen(!m.fullscreen);
  }
  // Checked once more after the queue is empty, which catches a size change that came without a
  // resize request.
  m.SyncScreenSize(engine);
  m.input.UpdateGamepad(engine);
  return !m.closed;
}

void Window::Present() {
  if (impl_->window) Sdl().GL_SwapWindow(impl_->window);
}

// Only checks and queues; the picture is written by EndOfFrameHook, so true does not promise a
// file.
bool Window::RequestCapture(const std::string& path, int sizeFactor) {
  Impl& m = *impl_;
  if (!m.window) {
    engine::log().Error("Cannot capture the screen to " + path + ": no window is open");
    return false;
  }
  if (path.empty()) {
    engine::log().Error("Cannot capture the screen: no file name was given");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder and is accepted as relative to the working directory.
  // The error_code overload turns a failing lookup into a refusal instead of an exception.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    engine::log().Error("Cannot capture the screen to " + path + ": there is no folder " + folder.string());
    return false;
  }
  // Zero and negative factors count as 1.
  const int factor = std::max(sizeFactor, 1);
  const glm::ivec2 size = m.Drawable() * factor;
  // The longer side decides. With a limit of 16384, a 1280 pixel wide drawable may use factor 12
  // (15360) but not 13 (16640).
  if (std::max(size.x, size.y) > m.maxTarget) {
    engine::log().Error("Cannot capture the screen to " + path + ": " + std::to_string(size.x) + " x " +
                        std::to_string(size.y) + " is larger than the GL can draw");
    return false;
  }
  m.pending.push_back({path, factor});
  return true;
}

bool Window::SaveLastFrame(const std::string& path) {
  Impl& m = *impl_;
  if (!m.window || !m.drawn) {
    engine::log().Error("Cannot capture the screen to " + path + ": no frame was drawn");
    return false;
  }
  // Reading the pixels back goes through GL, and this may be called outside the hooks that make
  // the context current.
  Sdl().GL_MakeCurrent(m.window, m.gl);
  if (!WritePng(path, m.frame.width(), m.frame.height(), m.frame.ReadRgb(), true)) {
    engine::log().Error("Cannot write the screen capture " + path);
    return false;
  }
  engine::log().Info("Saved a screen capture to " + path);
  return true;
}

void Window::SetQuality(int level) { impl_->quality = std::clamp(level, 0, kQualityLevels - 1); }
int Window::quality() const { return impl_->quality; }
bool Window::inspectorVisible() const { return impl_->inspector.visible(); }
void Window::SetInspectorVisible(bool visible) { impl_->inspector.SetVisible(visible); }
engine::GameObject* Window::inspectorSelection() const { return impl_->inspector.selection(); }
std::optional<engine::Rect> Window::inspectorRow(const engine::GameObject& object) const {
  return impl_->inspector.RowRect(object);
}
void Window::SetFullscreen(bool fullscreen) { impl_->SetFullscreen(fullscreen); }
bool Window::fullscreen() const { return impl_->fullscreen; }
glm::ivec2 Window::drawableSize() const { return impl_->Drawable(); }
glm::ivec2 Window::windowSize() const { return impl_->Points(); }
// The reference stays valid as long as the Window, but its values change with each frame drawn.
const FrameStats& Window::lastFrameStats() const { return impl_->stats; }

}  // namespace render
