#pragma once
// Screen captures asked for by game code. The window hangs its capture off the engine; the
// request is logged either way, and without a window (headless) nothing is written.

#include <functional>
#include <string>

namespace engine {

class Engine;

class ScreenCapture {
 public:
  /// Writes the screen, `sizeFactor` times its size, to a PNG file at the end of the frame;
  /// false when the request was refused.
  using Handler = std::function<bool(const std::string& path, int sizeFactor)>;

  /// Hangs `handler` off `engine` (the window does this when it attaches).
  static void Install(Engine& engine, Handler handler);
  /// Logs the request and hands it to the engine's handler. False without one.
  static bool Request(Engine& engine, const std::string& path, int sizeFactor);

  Handler handler;
};

}  // namespace engine
