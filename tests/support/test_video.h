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

/// The red value of frame `n`'s colour.
inline int TestVideoRed(int n) { return (n * 40) % 256; }

}  // namespace testsupport
