#pragma once
// A window attached to a fresh engine, a scene built in code, and helpers that read back what
// the window drew. Tests using it are skipped where no display can be opened, and fail there in
// CI (DisplayRequired.h).

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/DisplayRequired.h"
#include "engine/platform/Platform.h"
#include "tests/support/pixels.h"

namespace render::testing {

using testsupport::IsRed;
using testsupport::Luma;
using testsupport::Near;
using testsupport::Picture;

inline engine::RectTransform& Rect(engine::GameObject& o) { return static_cast<engine::RectTransform&>(o.transform()); }

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TT_REQUIRE_DISPLAY();
    engine::EngineOptions eo;
    eo.headless = false;
    engine_ = std::make_unique<engine::Engine>(eo);
    engine::Platform::Install(*engine_, platform_);
    options_.spriteFolders = {dir_.string()};
    ASSERT_TRUE(window_.Open(options_));
    window_.Attach(*engine_);
  }

  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  engine::Engine& engine() { return *engine_; }

  /// Builds and loads the scene.
  void Load(std::function<void(engine::Scene&)> build) {
    engine_->scenes().Register("Test", std::move(build));
    ASSERT_TRUE(engine_->scenes().LoadImmediately("Test"));
  }

  /// Runs frames as the window's main loop does, at a fixed 60 frames per second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window_.PumpEvents(*engine_);
      engine_->Frame(1.0 / 60.0);
      window_.Present();
    }
  }

  /// Captures the next frame and reads the file back.
  Picture Capture(const std::string& name = "capture.png", int factor = 1) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(window_.RequestCapture(path, factor));
    Frames(1);
    auto image = LoadImageFile(path);
    EXPECT_TRUE(image) << path;
    return Picture{image ? *image : ImageRgba{}};
  }

  /// A window point (SDL's origin top-left) for a screen pixel (origin bottom-left).
  glm::ivec2 WindowPoint(glm::vec2 screen) const {
    glm::vec2 scale = glm::vec2(window_.windowSize()) / glm::vec2(window_.drawableSize());
    return {static_cast<int>(screen.x * scale.x), static_cast<int>((window_.drawableSize().y - screen.y) * scale.y)};
  }
  /// A mouse event at a screen pixel. The pointer itself is moved there too, as a real mouse
  /// would be, so that the display's own motion events agree with it.
  void PushMouse(Uint32 type, glm::vec2 screen) {
    SDL_Event ev{};
    ev.type = type;
    glm::ivec2 p = WindowPoint(screen);
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), p.x, p.y);
    if (type == SDL_MOUSEMOTION) {
      ev.motion.x = p.x;
      ev.motion.y = p.y;
      ev.motion.state = SDL_BUTTON_LMASK;
    } else {
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = p.x;
      ev.button.y = p.y;
    }
    SDL_PushEvent(&ev);
  }
  void PushKey(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  }

  bool Logged(const std::string& part) const {
    for (auto& l : engine_->logger().Lines()) {
      if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path dir_ = [] {
    std::random_device rd;
    auto d = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(rd()));
    std::filesystem::create_directories(d);
    return d;
  }();
  engine::Platform platform_;
  WindowOptions options_;
  Window window_;
  std::unique_ptr<engine::Engine> engine_;
};

// ---- scene pieces ----

inline engine::GameObject& AddCamera(engine::Scene& s, glm::vec3 position, glm::vec3 euler, float far = 1000.0f) {
  engine::GameObject& o = s.CreateObject("Main Camera");
  o.transform().set_localPosition(position);
  o.transform().set_localRotation(engine::Transform::Euler(euler));
  auto& cam = o.AddComponent<engine::Camera>();
  cam.farClipPlane = far;
  cam.backgroundColor = {0.45f, 0.65f, 0.9f, 1.0f};
  return o;
}

inline engine::GameObject& AddSun(engine::Scene& s, glm::vec3 direction) {
  engine::GameObject& o = s.CreateObject("Sun");
  o.transform().LookAt(direction);
  o.AddComponent<engine::Light>();
  return o;
}

inline engine::MeshRenderer& AddMesh(engine::Scene& s, const char* name, engine::MeshRenderer::Mesh mesh, glm::vec3 position,
                                     glm::vec3 scale, glm::vec4 color) {
  engine::GameObject& o = s.CreateObject(name);
  o.transform().set_localPosition(position);
  o.transform().set_localScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.color = color;
  return r;
}

inline engine::GameObject& AddCanvas(engine::Scene& s) {
  engine::GameObject& o = s.CreateUIObject("Canvas");
  o.AddComponent<engine::Canvas>();
  return o;
}

/// An image placed from the bottom-left corner of the canvas (canvas units).
inline engine::Image& AddImage(engine::Scene& s, const char* name, engine::Transform& parent, glm::vec2 corner, glm::vec2 size,
                               glm::vec4 color, float radius = 0.0f) {
  engine::GameObject& o = s.CreateUIObject(name, &parent);
  Rect(o).Place({0, 0}, corner + size * 0.5f, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = color;
  img.cornerRadius = radius;
  return img;
}

/// A full-canvas backdrop of one colour.
inline engine::Image& AddBackdrop(engine::Scene& s, engine::Transform& canvas, glm::vec4 color) {
  engine::GameObject& o = s.CreateUIObject("Backdrop", &canvas);
  Rect(o).Stretch();
  auto& img = o.AddComponent<engine::Image>();
  img.color = color;
  return img;
}

}  // namespace render::testing
