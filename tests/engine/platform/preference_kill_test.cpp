// Preference stores across processes. A process killed at a random moment while writing
// preferences loses nothing it was told was written, and leaves a file that opens cleanly; a
// file held by another process is left alone.
//
// Each round forks a child that opens the store and performs a script of writes (ints, floats
// and strings, overwrites, changes of type and deletions), reporting the index of each write on
// a pipe once the write call has returned. The parent reads a random number of those reports,
// kills the child with SIGKILL and reopens the store. Since each write is one transaction, the
// file must then hold exactly the state after some prefix of the script that includes every
// reported write. The store carries over from round to round, so later rounds also recover
// files that earlier kills left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "prefs_test_support.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SqlitePreferenceStore.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::NamesStartingWith;
using testing::SetAs;

constexpr int kRounds = 40;
constexpr int kWritesPerRound = 1500;
constexpr int kKeys = 40;

struct Op {
  std::string key;
  std::optional<PrefValue> value;  // nothing: delete the key
};

using State = std::map<std::string, PrefValue>;

void Apply(State& state, const Op& op) {
  if (op.value) {
    state.insert_or_assign(op.key, *op.value);
  } else {
    state.erase(op.key);
  }
}

std::string RandomText(std::mt19937& rng) {
  static constexpr char kAlphabet[] = "abcXYZ 019\"'\\\n\t;%_";
  std::uniform_int_distribution<int> longText(0, 19);
  std::uniform_int_distribution<size_t> length(0, longText(rng) == 0 ? 3000 : 40);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string text(length(rng), ' ');
  for (char& c : text) c = kAlphabet[pick(rng)];
  return text;
}

// A script of writes over a fixed set of keys. Each key keeps one type until a rare write
// changes it; a few operations delete a key.
std::vector<Op> MakeScript(std::mt19937& rng, std::vector<PrefType>& keyTypes) {
  std::uniform_int_distribution<int> keyOf(0, kKeys - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> typeOf(0, 2);
  std::uniform_int_distribution<std::int32_t> anyInt(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
  std::uniform_real_distribution<float> anyFloat(-1e6f, 1e6f);
  std::vector<Op> script;
  for (int i = 0; i < kWritesPerRound; ++i) {
    const int k = keyOf(rng);
    Op op{"key" + std::to_string(k), std::nullopt};
    const int roll = percent(rng);
    if (roll < 3) {
      script.push_back(op);
      continue;
    }
    if (roll < 8) keyTypes[k] = static_cast<PrefType>(typeOf(rng));
    switch (keyTypes[k]) {
      case PrefType::Int: op.value = PrefValue(anyInt(rng)); break;
      case PrefType::Float: op.value = PrefValue(anyFloat(rng)); break;
      case PrefType::String: op.value = PrefValue(RandomText(rng)); break;
    }
    script.push_back(std::move(op));
  }
  return script;
}

// The child: writes the script and reports each write; then waits to be killed.
[[noreturn]] void RunWriter(const std::filesystem::path& dir, const std::vector<Op>& script, int reportFd) {
  SqlitePreferenceStore store(dir);
  if (!store.IsPersistent()) _exit(3);
  for (std::uint32_t i = 0; i < script.size(); ++i) {
    const Op& op = script[i];
    if (op.value) {
      SetAs(store, op.key, *op.value);
    } else {
      store.DeleteKey(op.key);
    }
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
  }
  for (;;) pause();
}

// Reads one report; false at the end of the pipe.
bool ReadReport(int fd, std::uint32_t& index) {
  auto* bytes = reinterpret_cast<char*>(&index);
  size_t got = 0;
  while (got < sizeof index) {
    ssize_t n = read(fd, bytes + got, sizeof index - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

TEST(PreferenceKillTest, EveryReportedWriteSurvivesSigkill) {
  CapturedLog log;
  TemporaryDataDirectory dir;
  std::mt19937 rng(20240611);
  std::vector<PrefType> keyTypes(kKeys, PrefType::Int);
  State committed;  // what the file held at the start of the round

  for (int round = 0; round < kRounds; ++round) {
    const std::vector<Op> script = MakeScript(rng, keyTypes);
    const int reported = std::uniform_int_distribution<int>(1, kWritesPerRound)(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", kill after " + std::to_string(reported) + " reports");

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      RunWriter(dir.Path(), script, pipeFds[1]);
    }
    close(pipeFds[1]);
    int received = 0;
    for (std::uint32_t index = 0; received < reported && ReadReport(pipeFds[0], index); ++received) {
      ASSERT_EQ(index, static_cast<std::uint32_t>(received));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    ASSERT_EQ(received, reported) << "the writer stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqlitePreferenceStore store(dir.Path());
    ASSERT_TRUE(store.IsPersistent());
    ASSERT_TRUE(NamesStartingWith(dir.Path(), "prefs.sqlite.broken").empty());
    ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
    const auto entries = store.Entries();
    const State found(entries.begin(), entries.end());

    // The file must equal the state after `length` writes for some length >= reported.
    State expected = committed;
    for (int i = 0; i < reported; ++i) Apply(expected, script[i]);
    const State afterReported = expected;
    int length = reported;
    while (expected != found && length < kWritesPerRound) Apply(expected, script[length++]);
    if (expected != found) {
      for (const auto& [key, value] : afterReported) {
        auto it = found.find(key);
        EXPECT_TRUE(it != found.end() && it->second == value)
            << key << ": reported " << FormatPrefValue(value) << ", found "
            << (it == found.end() ? "nothing" : FormatPrefValue(it->second));
      }
      FAIL() << "the file matches no state after the reported writes";
    }
    committed = found;
  }
}

// A second copy of the game finds the file locked: it must leave the file alone (the first copy
// goes on writing into it) and play on with the saved values, keeping its changes in memory.
TEST(PreferenceLockTest, AStoreHeldByAnotherProcessIsLeftAlone) {
  CapturedLog log;
  TemporaryDataDirectory dir;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    RunWriter(dir.Path(), {Op{"TotalEarning", PrefValue(std::int32_t{100})}}, pipeFds[1]);
  }
  close(pipeFds[1]);
  std::uint32_t index = 0;
  const bool holderReady = ReadReport(pipeFds[0], index);

  SqlitePreferenceStoreOptions noWait;
  noWait.busyTimeout = std::chrono::milliseconds(0);
  std::optional<SqlitePreferenceStore> second;
  if (holderReady) second.emplace(dir.Path(), noWait);

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  ASSERT_TRUE(holderReady);
  EXPECT_FALSE(second->IsPersistent());
  // It plays on with the saved values, read from a copy of the held file.
  EXPECT_EQ(second->GetInt("TotalEarning"), 100);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(NamesStartingWith(dir.Path(), "prefs.sqlite.broken").empty());
  second.reset();

  SqlitePreferenceStore reopened(dir.Path());
  EXPECT_TRUE(reopened.IsPersistent());
  EXPECT_EQ(reopened.GetInt("TotalEarning"), 100);
}

}  // namespace
}  // namespace engine
