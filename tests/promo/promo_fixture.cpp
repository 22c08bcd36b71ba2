/*
 * Makes the test data for the promo tests in memory: single-colour PNGs, patterned grey JPEGs and
 * descriptor texts. The image writer is compiled into this file with static linkage, so its
 * functions cannot clash with another copy in the program.
 */
#include "tests/promo/promo_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace testsupport::promo {

namespace {
// The writer may hand over its output in several pieces, so each is added to the string behind
// context.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string PngBytes(int width, int height, std::array<std::uint8_t, 3> rgb) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), rgb.begin(), rgb.end());
  std::string out;
  stbi_write_png_to_func(Append, &out, width, height, 3, pixels.data(), width * 3);
  return out;
}

std::string JpegBytes(int width, int height) {
  std::vector<std::uint8_t> pixels;
  // The value wraps at 256, so pixel 37 gets 259 - 256 = 3.
  for (int i = 0; i < width * height; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 7));
  std::string out;
  stbi_write_jpg_to_func(Append, &out, width, height, 1, pixels.data(), 90);
  return out;
}

// The base needs its trailing slash, as the number and .png follow it directly. A count of 0 gives
// an empty list.
std::string DescriptorJson(int version, int count, const std::string& iconBase) {
  std::string s = "{\"Version\": " + std::to_string(version) + ", \"AppsList-Android\": [";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    s += "{\"AppTitle\": \"App " + std::to_string(i) + "\", \"IconUrl\": \"" + iconBase + std::to_string(i) +
         ".png\", \"Id\": \"com.promo.app" + std::to_string(i) + "\"}";
  }
  return s + "]}";
}

}  // namespace testsupport::promo
