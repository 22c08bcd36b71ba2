// A real game process killed at random moments of a campaign of bot missions leaves a store
// that opens, passes SQLite's integrity check and holds a consistent save: a mission's reward
// is never there without its level, nor its level without its reward.
//
// Each round runs `towtruck --headless --autoplay LEVEL` on one data directory and kills it
// with SIGKILL after a delay drawn from a fixed seed, spread over the time one whole mission
// takes on this machine (measured by a first round that is not killed). A round whose game
// ends before its kill is checked the same way.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "game/mission/LevelTable.h"
#include "game/shell/PrefKeys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = game::keys;

// The sanitizer build's game runs a mission some ten times slower: it plays a shorter campaign
// (one level, three kills) so that the test stays well under a minute there too.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 3;
constexpr int kLevels = 1;
#else
constexpr int kKills = 10;
constexpr int kLevels = 3;
#endif
constexpr unsigned kSeed = 20261225;

struct Save {
  int totalEarning = 0;
  int levelEarning = 0;
  int currentLevel = 0;
  int totalLevels = 0;
  std::string completion;
};

// Waits up to `ms` for `child` to end; true when it ended (then it is reaped into `status`).
bool WaitFor(pid_t child, long ms, int& status) {
#ifdef SYS_pidfd_open
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(ms));
    close(fd);
    if (ready > 0) return waitpid(child, &status, 0) == child;
    return waitpid(child, &status, WNOHANG) == child;
  }
#endif
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    usleep(2000);
  }
  return waitpid(child, &status, WNOHANG) == child;
}

// Runs one bot mission on `dir`, killed after `killAfterMs` (never when negative). Returns the
// wait status; `tookMs` is how long the process lived.
int RunGame(const fs::path& dir, int level, long killAfterMs, long& tookMs) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string levelText = std::to_string(level);
    execl(TT_GAME_BINARY, "towtruck", "--headless", "--autoplay", levelText.c_str(), "--data-dir", dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0) return -1;
  if (!WaitFor(child, killAfterMs < 0 ? 600000 : killAfterMs, status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  tookMs = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  return status;
}

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// Opens the store as the game would and reads the save; fails the test when the store does not
// open cleanly.
Save Read(const fs::path& dir) {
  EXPECT_EQ(IntegrityCheck(dir / "prefs.sqlite"), "ok");
  engine::Logger log;
  engine::SetCurrentLogger(&log);
  Save save;
  {
    engine::SqlitePreferenceStore store(dir);
    EXPECT_TRUE(store.IsPersistent());
    save.totalEarning = store.GetInt(keys::TotalEarning);
    save.levelEarning = store.GetInt(keys::LevelEarning);
    save.currentLevel = store.GetInt(keys::CurrentLevel);
    save.totalLevels = store.GetInt(keys::totalLevels);
    save.completion = store.GetString(keys::LevelCompletion);
  }
  engine::SetCurrentLogger(nullptr);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
  }
  return save;
}

// True when `after` paid level `level`'s reward together with its record.
bool CheckConsistent(const Save& before, const Save& after, int level) {
  const int reward = game::mission::MissionReward(std::min(level + 1, keys::kLevelCount));
  if (after.totalEarning == before.totalEarning) {
    // Not paid: the level record must not have moved past the level either.
    EXPECT_TRUE(after.currentLevel == before.currentLevel || after.currentLevel == level)
        << "CurrentLevel " << after.currentLevel << " without the reward of level " << level;
    return false;
  }
  EXPECT_EQ(after.totalEarning, before.totalEarning + reward);
  EXPECT_EQ(after.levelEarning, reward);
  EXPECT_EQ(after.currentLevel, level + 1) << "the reward of level " << level << " without its level";
  EXPECT_GE(after.totalLevels, level + 1);
  EXPECT_EQ(after.completion, keys::LevelCompleted);
  return true;
}

TEST(CampaignKillTest, AKilledGameLeavesASoundAndConsistentSave) {
  engine::TemporaryDataDirectory dir;
  std::mt19937 rng(kSeed);

  // One whole mission of each level, not killed: each completes, and tells how long that
  // mission takes here.
  long missionMs[kLevels + 1] = {};
  Save save;
  for (int level = 1; level <= kLevels; ++level) {
    const int status = RunGame(dir.Path(), level, -1, missionMs[level]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "level " << level << ", status " << status;
    const Save after = Read(dir.Path());
    ASSERT_TRUE(CheckConsistent(save, after, level));
    save = after;
  }

  int paid = 0, killed = 0;
  for (int round = 0; round < kKills; ++round) {
    const int level = 1 + round % kLevels;
    const long spread = missionMs[level] + missionMs[level] / 4;
    const long delay = std::uniform_int_distribution<long>(0, spread)(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ": level " + std::to_string(level) + ", kill after " +
                 std::to_string(delay) + " ms");
    long took = 0;
    const int s = RunGame(dir.Path(), level, delay, took);
    ASSERT_TRUE(WIFSIGNALED(s) || WIFEXITED(s)) << "status " << s;
    if (WIFSIGNALED(s)) ++killed;
    const Save after = Read(dir.Path());
    if (CheckConsistent(save, after, level)) ++paid;
    save = after;
  }
  std::printf("%d of %d rounds killed, %d paid a reward\n", killed, kKills, paid);
}

}  // namespace
