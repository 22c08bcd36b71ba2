#pragma once
// Reading a whole file of outside input (a scenario, a level layout) with a size limit, so
// that a huge or endless file ("/dev/zero") is an error instead of a run out of memory.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// A few megabytes: more than any text file of the game needs.
inline constexpr std::size_t kTextFileLimit = 4u << 20;

/// The bytes of `path`, or nothing with `error` saying why ("cannot be read", "is a
/// directory", "is larger than 4194304 bytes"). Reads at most `maxBytes` + 1 bytes.
std::optional<std::string> ReadFileLimited(const std::filesystem::path& path, std::string& error,
                                           std::size_t maxBytes = kTextFileLimit);

}  // namespace engine
