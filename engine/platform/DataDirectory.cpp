/*
 * Chooses and creates the folder for the game's data, and maps file names into it.
 * `OpenDataDirectory` builds on `ChooseDataDirectory`, which only reads the environment and the
 * user database, and then makes the missing folders. `ResolveDataFile` works on text alone and
 * does not need the folder to exist. `TemporaryDataDirectory` owns a throwaway folder and deletes
 * it through `Remove`, on destruction or when another one is moved in.
 */
#include "engine/platform/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "towtruck";

// Drops a trailing separator ("/a/b/" -> "/a/b") so that every result names the folder the
// same way.
std::filesystem::path Tidy(const std::filesystem::path& p) {
  std::filesystem::path normal = p.lexically_normal();
  // The root "/" has no file name either, but also no relative part, so it is kept as it is.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

std::filesystem::path HomeDirectory() {
  // An unset, empty or relative HOME falls through to the account's entry.
  if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute()) {
    return home;
  }
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; a fixed size is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, so `found` must be checked as well.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && std::filesystem::path(found->pw_dir).is_absolute()) {
    return found->pw_dir;
  }
  return {};
}

// mkdir -p with mode 0700 for every folder it makes. Returns 0 or an errno value.
int MakeDirectories(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. EEXIST is accepted even if the name
    // belongs to a plain file; the check after the loop settles that for the final path.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info{};
  if (stat(dir.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::optional<std::filesystem::path> ChooseDataDirectory(const std::filesystem::path& explicitDirectory) {
  if (!explicitDirectory.empty()) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(explicitDirectory, ec);
    if (ec) return std::nullopt;
    return Tidy(absolute);
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    return Tidy(std::filesystem::path(xdg) / kAppFolder);
  }
  std::filesystem::path home = HomeDirectory();
  if (home.empty()) return std::nullopt;
  return Tidy(home / ".local" / "share" / kAppFolder);
}

std::optional<std::filesystem::path> OpenDataDirectory(const std::filesystem::path& explicitDirectory) {
  std::optional<std::filesystem::path> dir = ChooseDataDirectory(explicitDirectory);
  if (!dir) {
    log().Error("DataDirectory: no home directory to keep the game's data in");
    return std::nullopt;
  }
  if (int rc = MakeDirectories(*dir); rc != 0) {
    log().Error("DataDirectory: cannot create '" + dir->string() + "' (" + std::strerror(rc) + ")");
    return std::nullopt;
  }
  return dir;
}

std::optional<std::filesystem::path> ResolveDataFile(const std::filesystem::path& dataDirectory,
                                                     std::string_view relativeName) {
  // A NUL byte would end the name early once it reaches a C file call, so the file opened would
  // differ from the name checked.
  if (relativeName.empty() || relativeName.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path relative{std::string(relativeName)};
  if (relative.has_root_path()) return std::nullopt;
  for (const auto& part : relative) {
    // Checked before normalising, so "a/../b" is refused too, although it would stay inside.
    if (part == "..") return std::nullopt;
  }
  std::filesystem::path normal = relative.lexically_normal();
  if (normal.empty() || normal == ".") return std::nullopt;
  return dataDirectory / normal;
}

TemporaryDataDirectory::TemporaryDataDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "towtruck-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable string and `pattern`
  // then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot create a temporary data directory");
  }
  std::error_code ec;
  path_ = std::filesystem::absolute(pattern, ec);
  if (ec) path_ = pattern;
}

TemporaryDataDirectory::~TemporaryDataDirectory() { Remove(); }

TemporaryDataDirectory::TemporaryDataDirectory(TemporaryDataDirectory&& other) noexcept
    : path_(std::move(other.path_)) {
  // A moved-from path has no guaranteed value; clearing it keeps the other object's destructor
  // from deleting the folder handed over here.
  other.path_.clear();
}

TemporaryDataDirectory& TemporaryDataDirectory::operator=(TemporaryDataDirectory&& other) noexcept {
  if (this != &other) {
    // The folder held so far goes first, or nothing would delete it once its path is overwritten.
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void TemporaryDataDirectory::Remove() noexcept {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);  // never follows symbolic links
  path_.clear();
}

}  // namespace engine
