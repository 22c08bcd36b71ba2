#pragma once
// Pixels made at run time (a decoded image, a video frame) that the UI shows: a texture of
// RGBA rows from the top, and a sprite over a rectangle of one. The renderer uploads a
// texture the first time it draws it and again whenever its `version` changes.
// Main thread only; shared by `std::shared_ptr` between whoever fills it and the UI.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture2D {
 public:
  Texture2D(int width, int height) : width_(width), height_(height), pixels_(Bytes(width, height), 0) {}
  Texture2D(int width, int height, std::vector<std::uint8_t> rgba) : width_(width), height_(height), pixels_(std::move(rgba)) {
    pixels_.resize(Bytes(width, height), 0);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  /// 4 bytes per pixel, rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Writable pixels: call `Apply` after changing them.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  /// Replaces the size and every pixel.
  void Reset(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    pixels_.resize(Bytes(width, height), 0);
    Apply();
  }
  /// Marks the pixels changed, so that the renderer uploads them again.
  void Apply() { ++version_; }
  int version() const { return version_; }
  /// Unique for the life of the process (the renderer's cache key).
  std::uint64_t id() const { return id_; }

 private:
  static std::size_t Bytes(int w, int h) {
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u : 0u;
  }
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  int version_ = 0;
  std::uint64_t id_ = NextId();
};

/// A rectangle of a texture shown by a UI image.
struct Sprite {
  std::shared_ptr<const Texture2D> texture;
  /// x, y, width, height in texture pixels.
  glm::vec4 rect{0, 0, 0, 0};
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
};

}  // namespace engine
