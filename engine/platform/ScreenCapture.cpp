/*
 * Keeps one capture handler per engine and passes requests to it; until Install has run, Request
 * can only log and refuse.
 */
#include "engine/platform/ScreenCapture.h"

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

void ScreenCapture::Install(Engine& engine, Handler handler) {
  ScreenCapture* capture = engine.Find<ScreenCapture>();
  // A later Install reuses the object it finds, so the newest handler replaces the one before.
  if (!capture) capture = &engine.Install(std::make_unique<ScreenCapture>());
  capture->handler = std::move(handler);
}

bool ScreenCapture::Request(Engine& engine, const std::string& path, int sizeFactor) {
  engine.logger().Info("Screen capture requested: " + path + " (x" + std::to_string(sizeFactor) + ")");
  ScreenCapture* capture = engine.Find<ScreenCapture>();
  if (!capture || !capture->handler) {
    engine.logger().Info("Screen capture: no window, nothing is written");
    return false;
  }
  return capture->handler(path, sizeFactor);
}

}  // namespace engine
