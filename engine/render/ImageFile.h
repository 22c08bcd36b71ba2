#pragma once
// Image files for the window build: decoding textures and writing screen captures (stb).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct ImageRgba {
  int width = 0, height = 0;
  /// Rows from the top, 4 bytes per pixel.
  std::vector<std::uint8_t> pixels;
};

/// Decodes a PNG, JPEG, BMP or TGA file. Nothing when it cannot be read or decoded.
std::optional<ImageRgba> LoadImageFile(const std::string& path);

/// Writes `rgb` (3 bytes per pixel) as a PNG. `bottomUp` rows (as GL reads them) are flipped
/// so that the file shows the picture upright. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb, bool bottomUp);

}  // namespace render
