#pragma once
// Image decoding (stb_image): the bytes of a PNG or JPEG file, whatever its name says, into a
// texture of RGBA pixels. Safe to call from any thread; it touches nothing shared.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/core/Texture.h"

namespace engine {

/// The largest side accepted: a larger image is refused before its pixels are allocated.
inline constexpr int kMaxImageSide = 4096;

/// The decoded image, or null when `bytes` hold no image that can be decoded (or one with a
/// side above `kMaxImageSide`).
std::shared_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes);

/// `DecodeImage` of the file's bytes; null when the file is missing, unreadable, larger than
/// 16 MB or not an image.
std::shared_ptr<Texture2D> DecodeImageFile(const std::filesystem::path& path);

}  // namespace engine
