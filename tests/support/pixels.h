#pragma once
// Reading pictures the window drew: a captured frame as colours 0..1 with the origin at the
// bottom-left, and the tests' notions of a pixel's brightness, of red and of near.

#include <algorithm>
#include <cstddef>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "engine/render/ImageFile.h"

namespace testsupport {

/// A captured picture; coordinates are pixels with the origin at the bottom-left.
struct Picture {
  render::ImageRgba image;
  int width() const { return image.width; }
  int height() const { return image.height; }
  glm::vec3 At(int x, int y) const {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    const std::size_t i = (static_cast<std::size_t>(height() - 1 - y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x)) * 4;
    return glm::vec3(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]) / 255.0f;
  }
  glm::vec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  /// The pixel under a canvas point (canvas units, 720 high).
  glm::vec3 AtCanvas(glm::vec2 c) const { return At(c * (static_cast<float>(height()) / 720.0f)); }
};

inline float Luma(glm::vec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
inline bool IsRed(glm::vec3 c) { return c.r > 0.45f && c.r > c.g + 0.25f && c.r > c.b + 0.25f; }
inline bool Near(glm::vec3 a, glm::vec3 b, float tol = 0.06f) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tol))); }

}  // namespace testsupport
