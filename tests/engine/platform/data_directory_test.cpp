// Choosing, creating and confining the persistent data directory; the temporary one.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "prefs_test_support.h"
#include "engine/platform/DataDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using testing::WriteBytes;

// Sets or unsets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    // Goes backwards so that, if one name was set twice, the value saved first is put back last.
    // For A, then B, then C, the saved list is A, B, and undoing it in order would leave B.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Put(it->first, it->second);
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    // Copies the old value before Put, because setenv may invalidate the pointer that getenv
    // returned. A variable that was not set is saved as nullopt and is unset again later.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Put(name, value);
  }

 private:
  // An empty string and nullopt differ here: the first sets the variable to nothing, the second
  // removes it. The cases for XDG_DATA_HOME need both.
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The data directory under the home directory of the user's account, if it has one.
std::optional<fs::path> UnderAccountHome() {
  // Reads the account database and not HOME, so the result does not depend on the variables a test
  // changes. The entry is null if the user has no account record, and the expected value is then
  // nullopt.
  const passwd* entry = getpwuid(getuid());
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') return std::nullopt;
  return fs::path(entry->pw_dir) / ".local/share/towtruck";
}

TEST(ChooseDataDirectory, FollowsTheCommandLineThenXdgThenHome) {
  struct Case {
    const char* name;
    fs::path explicitDirectory;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::optional<fs::path> expected;
  };
  // Relative explicit paths are expected below the current directory, so it is read at run time.
  const fs::path cwd = fs::current_path();
  const Case cases[] = {
      {"explicit wins over both", "/srv/game-data", "/xdg", "/home/u", "/srv/game-data"},
      {"explicit trailing slash", "/srv/game-data/", std::nullopt, "/home/u", "/srv/game-data"},
      {"explicit relative is made absolute", "runs/one", "/xdg", "/home/u", cwd / "runs/one"},
      {"explicit with dot-dot is normalised", "/srv/a/../b", std::nullopt, "/home/u", "/srv/b"},
      {"xdg absolute", "", "/xdg/data", "/home/u", "/xdg/data/towtruck"},
      {"xdg trailing slash", "", "/xdg/data/", "/home/u", "/xdg/data/towtruck"},
      {"xdg relative is ignored", "", "xdg/data", "/home/u", "/home/u/.local/share/towtruck"},
      {"xdg empty is ignored", "", "", "/home/u", "/home/u/.local/share/towtruck"},
      {"xdg unset", "", std::nullopt, "/home/u", "/home/u/.local/share/towtruck"},
      {"home unset falls back to the account", "", std::nullopt, std::nullopt, UnderAccountHome()},
      {"home relative falls back to the account", "", std::nullopt, "home/u", UnderAccountHome()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop, so each row starts from the real environment and not from
    // the values of the row before.
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", c.xdgDataHome);
    env.Set("HOME", c.home);
    EXPECT_EQ(ChooseDataDirectory(c.explicitDirectory), c.expected);
  }
}

TEST(OpenDataDirectory, CreatesTheDirectoryAndItsParentsPrivately) {
  CapturedLog log;
  TemporaryDataDirectory root;
  const fs::path dir = root.Path() / "a" / "b" / "towtruck";

  EXPECT_EQ(OpenDataDirectory(dir), std::optional<fs::path>(dir));

  EXPECT_TRUE(fs::is_directory(dir));
  // Checks every level that had to be created, not just the last one, since an open parent would
  // expose the names below it. The mask keeps the permission bits, and 0700 gives access to the
  // owner alone; plain creation under the common umask 022 would leave 0755.
  for (const fs::path& made : {root.Path() / "a", root.Path() / "a" / "b", dir}) {
    // The struct keyword is needed because a function named stat hides the type.
    struct stat info{};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // Opening it again finds it.
  EXPECT_EQ(OpenDataDirectory(dir), std::optional<fs::path>(dir));
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST(OpenDataDirectory, UsesXdgWhenNoDirectoryIsGiven) {
  TemporaryDataDirectory root;
  ScopedEnv env;
  // The xdg directory does not exist yet, so opening has to create it as well as the towtruck
  // directory inside it.
  env.Set("XDG_DATA_HOME", (root.Path() / "xdg").string());
  EXPECT_EQ(OpenDataDirectory({}), std::optional<fs::path>(root.Path() / "xdg" / "towtruck"));
  EXPECT_TRUE(fs::is_directory(root.Path() / "xdg" / "towtruck"));
}

TEST(OpenDataDirectory, RefusesAPathThatIsAFile) {
  CapturedLog log;
  TemporaryDataDirectory root;
  WriteBytes(root.Path() / "file", "x");

  EXPECT_EQ(OpenDataDirectory(root.Path() / "file"), std::nullopt);
  // Here the file stands where a parent directory is needed. Each of the two refusals must log
  // exactly one error.
  EXPECT_EQ(OpenDataDirectory(root.Path() / "file" / "below"), std::nullopt);

  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].starts_with("DataDirectory: cannot create '" + (root.Path() / "file").string() + "'"))
      << errors[0];
}

TEST(ResolveDataFile, KeepsEveryNameInsideTheDirectory) {
  const fs::path dir = "/data/towtruck";
  struct Case {
    std::string name;
    std::optional<fs::path> expected;
  };
  using namespace std::string_literals;
  // Only a component that is exactly ".." is refused, so "..hidden" and "name..png" pass.
  // "a/../b.png" is refused even though it would end up inside the directory. Names that stand for
  // the directory itself, such as "." or the empty name, give nullopt too. The last name needs the
  // s suffix, because without it the string would end at the NUL and be just "a".
  const Case cases[] = {
      {"promo.json", dir / "promo.json"},
      {"icons/app_3.png", dir / "icons/app_3.png"},
      {"./a.png", dir / "a.png"},
      {"a//b.png", dir / "a/b.png"},
      {"...", dir / "..."},
      {"..hidden", dir / "..hidden"},
      {"name..png", dir / "name..png"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"./", std::nullopt},
      {"..", std::nullopt},
      {"../escape.png", std::nullopt},
      {"a/../../escape.png", std::nullopt},
      {"a/../b.png", std::nullopt},
      {"a/b/..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"//server/share", std::nullopt},
      {"a\0/../../x"s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    EXPECT_EQ(ResolveDataFile(dir, c.name), c.expected);
  }
}

TEST(TemporaryDataDirectory, IsFreshAndRemovedWithEverythingInside) {
  TemporaryDataDirectory outside;
  WriteBytes(outside.Path() / "keep.txt", "must survive");
  fs::path path;
  {
    TemporaryDataDirectory temp;
    path = temp.Path();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(fs::is_empty(path));
    fs::create_directories(path / "sub" / "deeper");
    WriteBytes(path / "sub" / "deeper" / "file", "x");
    // Removal must delete this link and not follow it; the check on keep.txt at the end would fail
    // if it did.
    fs::create_directory_symlink(outside.Path(), path / "link-out");
    // Made while temp still exists, so the two must get different paths.
    TemporaryDataDirectory other;
    EXPECT_NE(other.Path(), path);
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(testing::ReadBytes(outside.Path() / "keep.txt"), "must survive");
}

TEST(TemporaryDataDirectory, MovingHandsOverTheDirectory) {
  fs::path path;
  std::optional<TemporaryDataDirectory> target;
  {
    TemporaryDataDirectory source;
    path = source.Path();
    target.emplace(std::move(source));
    // The moved-from object must hold an empty path, because its destructor runs at the end of
    // this block and would otherwise remove the directory that target now owns.
    EXPECT_TRUE(source.Path().empty());
  }
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(target->Path(), path);
  // Destroys the new owner, which must remove the directory.
  target.reset();
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace engine
