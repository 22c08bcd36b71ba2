#pragma once
// Tiny videos made by the tests themselves: MPEG-4 part 2 in an MP4 container, encoded with
// the libavcodec on this machine. Each frame is one flat colour that changes frame by frame,
// so a test can tell frames apart by a pixel.

#include <filesystem>
#include <string>

namespace testsupport {

/// Writes `frames` frames of `width` x `height` at `fps` to `path`; false when no MPEG-4
/// encoder is built into libavcodec (the calling test then skips).
bool WriteTestVideo(const std::filesystem::path& path, int frames, int fps = 10, int width = 64, int height = 48);

/// Writes a promotional clip of `frames` frames at 25 per second: a tow truck (blocks of
/// colour) driving along a road under a sky, for the screens and the game's own fallback video.
bool WritePromoClip(const std::filesystem::path& path, int frames, int width = 320, int height = 180);

/// Writes frame `n` of the promotional clip as a PNG image of `width` x `height`; with
/// `iconStyle` a square icon of the truck on an amber tile instead.
bool WritePromoPicture(const std::filesystem::path& path, int width, int height, int n, bool iconStyle);

/// The red value of frame `n`'s colour.
inline int TestVideoRed(int n) { return (n * 40) % 256; }

}  // namespace testsupport
