/*
 * Reads a file in 64 KiB chunks into one string, giving up with a reason in `error` as soon as the
 * total would pass the limit.
 */
#include "engine/platform/FileText.h"

#include <fstream>

namespace engine {

std::optional<std::string> ReadFileLimited(const std::filesystem::path& path, std::string& error,
                                           std::size_t maxBytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  // A short read at the end of the file sets the fail state, which ends the loop after the last
  // bytes are appended; only `bad()` marks a real read error.
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (text.size() + got > maxBytes) {
      error = "is larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
    text.append(buffer, got);
  }
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return text;
}

}  // namespace engine
