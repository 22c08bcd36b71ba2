#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context that draws the engine's
// world and UI each frame, feeds keys, the mouse (as finger 0) and game controllers into the
// engine's input, saves screen captures and shows a debug inspector.
//
//   render::Window window;
//   if (!render::Window::DisplayAvailable() || !window.Open({})) { ... run headless ... }
//   window.Attach(engine);
//   while (window.PumpEvents(engine)) {
//     engine.Frame(measuredSeconds);   // draws at step 7, captures at step 8
//     window.Present();
//   }
//
// Keys of the window itself (they do not reach the game): F11 or Alt+Enter toggle fullscreen;
// F1 or the backquote key toggle the inspector. Everything here runs on the main thread, where
// the GL context lives. Open, Attach, PumpEvents and Present are called between frames, never
// from inside Engine::Frame; RequestCapture may be called from anywhere on the main thread,
// a behaviour's callback included.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/RectTransform.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace render {

struct WindowOptions {
  std::string title = "Tow Truck";
  /// Size in screen points; the drawable may be larger on a high-density display.
  int width = 1280, height = 720;
  bool resizable = true;
  bool fullscreen = false;
  /// Off by default so that frame times can be measured.
  bool vsync = false;
  /// Where Image sprite names are looked up as files (NAME, NAME.png, NAME.jpg).
  std::vector<std::string> spriteFolders;
  /// The UI's fonts.
  std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  /// The graphics quality level to start with (0 low, 1 medium, 2 high).
  int quality = 1;
};

/// What the last frame drew.
struct FrameStats {
  int meshesDrawn = 0;
  int shadowCasters = 0;
  int texturedMeshes = 0;
  int effects = 0;  // sprites and ground strips
  std::size_t uiQuads = 0;
};

class Window {
 public:
  Window();
  /// Closes the window if open. Hooks registered by Attach do nothing afterwards.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// True when a real display can be opened (SDL's video starts with a driver other than
  /// its dummy or offscreen ones). Cheap enough to call once at start-up: the display stays
  /// connected for the next Open.
  static bool DisplayAvailable();

  /// Opens the window and its GL context and loads the renderers. False, logged, when the
  /// display, the context or the shaders fail; the window stays closed then.
  bool Open(const WindowOptions& options = {});
  bool isOpen() const;

  /// Draws `engine`'s frames from now on: registers the Render hook (step 7) and the
  /// EndOfFrame hook (step 8, captures) and sets the UI system's screen size to the drawable
  /// size, keeping it in step as the window changes size. Attaching again (to the same or
  /// another engine) replaces the earlier attachment.
  void Attach(engine::Engine& engine);

  /// Feeds the window's pending events into `engine`'s input, read by its next frame: keys,
  /// the left mouse button as finger 0 (screen pixels, origin bottom-left), the first game
  /// controller (its back button as Escape). A press on the inspector's panels stays there.
  /// Losing the focus releases held keys and cancels the touch. False once the window was
  /// closed.
  bool PumpEvents(engine::Engine& engine);

  /// Shows the frame drawn by the last Render hook.
  void Present();

  /// Saves a PNG of what the window shows at the end of the current frame (or of the next
  /// frame when called between frames), `sizeFactor` times the window's resolution in each
  /// direction (the frame is drawn again at that size). False, and logged, when the window is
  /// not open, the path is empty or its folder does not exist, or the picture would be
  /// larger than the GL can draw. A file that cannot be written at the frame's end is logged.
  bool RequestCapture(const std::string& path, int sizeFactor = 1);
  /// Saves the last frame drawn, at once. False, logged, when no frame was drawn yet or the
  /// file cannot be written.
  bool SaveLastFrame(const std::string& path);

  /// 0 low (no shadows, 150 units of draw distance, no multisampling), 1 medium (1024 shadow
  /// map, 400 units), 2 high (2048 soft shadow map, 4x multisampling where offered, the
  /// camera's full far plane). Out-of-range levels are clamped. The device's quality level,
  /// when the engine has a device, is followed whenever it changes.
  void SetQuality(int level);
  int quality() const;

  bool inspectorVisible() const;
  void SetInspectorVisible(bool visible);
  /// The object the inspector shows, or null.
  engine::GameObject* inspectorSelection() const;
  /// The inspector's tree row of `object` as last drawn, in canvas units.
  std::optional<engine::Rect> inspectorRow(const engine::GameObject& object) const;

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  /// The drawable size in pixels (what the UI system's screen size follows).
  glm::ivec2 drawableSize() const;
  /// The window's size in points (what SDL's mouse events are measured in).
  glm::ivec2 windowSize() const;
  const FrameStats& lastFrameStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
