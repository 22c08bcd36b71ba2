/*
 * Decodes image files into RGBA bytes and encodes RGB bytes as PNG through stb, reporting failure
 * by the return value alone.
 */
#include "engine/render/ImageFile.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace render {

std::optional<ImageRgba> LoadImageFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb deliver four channels whatever the file holds, which the copy
  // below relies on; `channels` receives the file's own count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  ImageRgba img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb, bool bottomUp) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  // The buffer may be larger than the picture but not smaller: 2 x 2 pixels need 12 bytes.
  if (width <= 0 || height <= 0 || rgb.size() < stride * static_cast<std::size_t>(height)) return false;
  const std::uint8_t* rows = rgb.data();
  std::vector<std::uint8_t> flipped;
  if (bottomUp) {
    flipped.resize(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      // With a height of 3, target rows 0, 1, 2 come from source rows 2, 1, 0.
      std::memcpy(flipped.data() + stride * static_cast<std::size_t>(y),
                  rgb.data() + stride * static_cast<std::size_t>(height - 1 - y), stride);
    }
    rows = flipped.data();
  }
  return stbi_write_png(path.c_str(), width, height, 3, rows, static_cast<int>(stride)) != 0;
}

}  // namespace render
