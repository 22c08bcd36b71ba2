/*
 * Turns PNG or JPEG bytes into an RGBA texture with stb_image, which is compiled into this unit.
 * The size in the image's header is checked before the pixels are decoded, and bytes that do not
 * decode give null.
 */
#include "engine/platform/ImageDecode.h"

#include <string>

#include "engine/platform/FileText.h"

// The decoder's functions stay private to this file, so that the renderer's own copy of the
// library cannot clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::shared_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes) {
  // stb_image takes the length as an int, so a longer span would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return nullptr;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
  // The 4 asks for four channels whatever the file holds; a 2 x 3 image gives 2 * 3 * 4 = 24
  // bytes.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  stbi_image_free(pixels);
  return std::make_shared<Texture2D>(w, h, std::move(rgba));
}

std::shared_ptr<Texture2D> DecodeImageFile(const std::filesystem::path& path) {
  std::string error;
  // Replaces the 4 MiB default limit. The reason in `error` is dropped; the caller sees only null.
  std::optional<std::string> bytes = ReadFileLimited(path, error, 16u << 20);
  if (!bytes) return nullptr;
  return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

}  // namespace engine
