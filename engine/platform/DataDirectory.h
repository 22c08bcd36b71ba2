#pragma once
// The persistent data directory: where the preference store and the game's cached downloads
// live. Chosen in this order:
//   1. the directory given on the command line (`--data-dir`), made absolute;
//   2. $XDG_DATA_HOME/towtruck, when XDG_DATA_HOME is set to an absolute path;
//   3. $HOME/.local/share/towtruck ($HOME when it is absolute, else the home directory of the
//      user's account).
// Directories that are created get mode 0700: preferences are the user's own.
//
// File names that come from outside (downloaded descriptors, server-given names) must go
// through `ResolveDataFile`, which refuses any name that would leave the directory.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

/// The directory rules above, without touching the disk. `explicitDirectory` empty means
/// none was given. Nothing when no rule gives a directory (no usable home directory).
std::optional<std::filesystem::path> ChooseDataDirectory(const std::filesystem::path& explicitDirectory);

/// `ChooseDataDirectory`, then creates the directory with any missing parents. Nothing, with an
/// error line in the log, when no directory can be chosen or created (or the path is a file).
std::optional<std::filesystem::path> OpenDataDirectory(const std::filesystem::path& explicitDirectory);

/// `relativeName` resolved inside `dataDirectory`: "icons/3.png" gives
/// dataDirectory/icons/3.png. Nothing for a name that is empty, absolute, holds a ".."
/// component or a NUL byte, or names the directory itself. Purely textual: checks no file.
std::optional<std::filesystem::path> ResolveDataFile(const std::filesystem::path& dataDirectory,
                                                     std::string_view relativeName);

/// A fresh, empty directory under the system's temporary directory ($TMPDIR when set),
/// removed with everything in it when the object is destroyed: the data directory of a run
/// that must leave nothing behind, and of tests. Movable, not copyable.
class TemporaryDataDirectory {
 public:
  /// Creates the directory (mode 0700). Throws std::system_error when it cannot.
  TemporaryDataDirectory();
  ~TemporaryDataDirectory();
  TemporaryDataDirectory(TemporaryDataDirectory&& other) noexcept;
  TemporaryDataDirectory& operator=(TemporaryDataDirectory&& other) noexcept;
  TemporaryDataDirectory(const TemporaryDataDirectory&) = delete;
  TemporaryDataDirectory& operator=(const TemporaryDataDirectory&) = delete;

  /// The directory's absolute path; empty after the object was moved from.
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove() noexcept;
  std::filesystem::path path_;
};

}  // namespace engine
