#pragma once
// Test data for the promotions: small PNG and JPEG images made in memory, descriptors, files.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport::promo {

/// A PNG of one colour.
std::string PngBytes(int width, int height, std::array<std::uint8_t, 3> rgb);
/// A JPEG of a grey ramp.
std::string JpegBytes(int width, int height);

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// A descriptor with `count` apps "com.promo.appN", icons at `iconBase` + N + ".png".
std::string DescriptorJson(int version, int count, const std::string& iconBase);

}  // namespace testsupport::promo
