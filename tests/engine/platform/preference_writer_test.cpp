// The SQLite store's writer thread: what the calling (frame) thread waits for, what a kill at
// any point keeps, what the file of pending writes gives back, and how the writer's problems
// reach the log.
//
// The kill points run in a forked child whose disk syncs go through `SyncWatch`: a sync that
// is held never ends, so a child that gets to its kill point with a sync held shows that the
// calls before did not wait for that sync. The parent kills the child with SIGKILL and reopens
// the store.

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "prefs_test_support.h"
#include "sync_watch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using testing::NamesStartingWith;
using testing::ReadBytes;
using testing::SyncWatch;
using testing::WriteBytes;

constexpr std::int64_t kNow = 1700000000;
constexpr const char* kJournal = "prefs.sqlite-wal";
constexpr const char* kMainFile = "prefs.sqlite";

SqlitePreferenceStoreOptions FixedClock() {
  SqlitePreferenceStoreOptions options;
  options.busyTimeout = std::chrono::milliseconds(0);
  options.unixTime = [] { return kNow; };
  return options;
}

// What the main file alone says `key` holds (without its journal or pending writes).
int MainFileAlone(const fs::path& dir, const char* key) {
  TemporaryDataDirectory copy;
  fs::copy_file(dir / kMainFile, copy.Path() / kMainFile);
  SqlitePreferenceStore alone(copy.Path(), FixedClock());
  return alone.GetInt(key, -1);
}

// The child's side of a kill point: its store, and the call that has it killed at once.
struct Child {
  std::optional<SqlitePreferenceStore> store;
  std::function<void()> killNow;  // does not return
};

struct KillPoint {
  const char* name;
  const char* held;   // the file whose syncs (or writes) never end in the child, once its store is open
  bool killWhenHeld;  // killed as soon as one of them starts, not by `killNow`
  std::function<void(Child&)> script;
  // `left`: the store's files in the data directory after the kill, before reopening.
  std::function<void(const fs::path& dir, const std::vector<std::string>& left, const SqlitePreferenceStore& reopened)>
      check;
  SyncWatch::Op holding = SyncWatch::Op::Sync;
};

void PrintTo(const KillPoint& point, std::ostream* os) { *os << point.name; }

// Runs `point` in a forked child on `dir` and kills it with SIGKILL at its kill point.
void RunAndKill(const fs::path& dir, const KillPoint& point) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const auto tell = [fd = fds[1]] {
      const char c = 'k';
      if (write(fd, &c, 1) != 1) _exit(2);
    };
    SyncWatch watch;
    Child c;
    c.store.emplace(dir, FixedClock());
    c.killNow = [&] {
      tell();
      for (;;) pause();
    };
    if (*point.held) {
      watch.Hold(point.held, point.killWhenHeld ? std::function<void()>(tell) : nullptr, point.holding);
    }
    point.script(c);
    _exit(1);  // the script ended without reaching its kill point
  }
  close(fds[1]);
  char c = 0;
  const ssize_t n = read(fds[0], &c, 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_EQ(n, 1) << "the child ended before its kill point, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

class PreferenceKillPointTest : public ::testing::TestWithParam<KillPoint> {
 protected:
  CapturedLog log_;
  TemporaryDataDirectory dir_;
};

TEST_P(PreferenceKillPointTest, KeepsEveryCallThatReturned) {
  RunAndKill(dir_.Path(), GetParam());
  const std::vector<std::string> left = NamesStartingWith(dir_.Path(), "prefs");
  SqlitePreferenceStore reopened(dir_.Path(), FixedClock());
  ASSERT_TRUE(reopened.IsPersistent());
  GetParam().check(dir_.Path(), left, reopened);
  EXPECT_TRUE(NamesStartingWith(dir_.Path(), "prefs.sqlite.broken").empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty()) << log_.Texts(LogLevel::Error)[0];
}

// The writes of a mission's result, as the game makes them in one batch.
void WriteMissionResult(PreferenceStore& store) {
  PreferenceStore::Batch result(store);
  store.SetInt("totalLevels", 4);
  store.SetInt("CurrentLevel", 4);
  store.SetInt("TimerLeft", 37);
  store.SetString("LevelCompletion", "LevelCompleted");
  store.SetInt("LevelEarning", 500);
  store.SetInt("TotalEarning", 2500);
}

constexpr auto kWrites = SyncWatch::Op::Write;

void WriteThree(Child& c) {
  c.store->SetInt("TotalEarning", 100);
  c.store->SetString("LevelCompletion", "LevelCompleted");
  c.store->SetFloat("Sound", 0.25f);
  c.killNow();
}

void CheckMissionResult(const fs::path&, const std::vector<std::string>&, const SqlitePreferenceStore& s) {
  EXPECT_EQ(s.GetInt("totalLevels"), 4);
  EXPECT_EQ(s.GetInt("CurrentLevel"), 4);
  EXPECT_EQ(s.GetInt("TimerLeft"), 37);
  EXPECT_EQ(s.GetString("LevelCompletion"), "LevelCompleted");
  EXPECT_EQ(s.GetInt("LevelEarning"), 500);
  EXPECT_EQ(s.GetInt("TotalEarning"), 2500);
}

void CheckThree(const fs::path&, const std::vector<std::string>&, const SqlitePreferenceStore& s) {
  EXPECT_EQ(s.GetInt("TotalEarning"), 100);
  EXPECT_EQ(s.GetString("LevelCompletion"), "LevelCompleted");
  EXPECT_FLOAT_EQ(s.GetFloat("Sound"), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Points, PreferenceKillPointTest,
                         ::testing::Values(
                             // Single writes wait for the next batch or save; only the file of pending writes has
                             // them (the journal takes nothing).
                             KillPoint{"AfterSingleWrites", kJournal, false, WriteThree, CheckThree, kWrites},
                             KillPoint{"InsideABatch", "", false,
                                       [](Child& c) {
                                         c.store->SetInt("before", 1);
                                         PreferenceStore::Batch batch(*c.store);
                                         c.store->SetInt("TotalEarning", 500);
                                         c.store->SetInt("CurrentLevel", 2);
                                         c.killNow();
                                       },
                                       [](const fs::path&, const auto&, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.GetInt("before"), 1);
                                         EXPECT_FALSE(s.HasKey("TotalEarning"));
                                         EXPECT_FALSE(s.HasKey("CurrentLevel"));
                                       }},
                             // A mission's result, the process killed as the result screen comes up: the batch is
                             // in the journal, which is not synced.
                             KillPoint{"RightAfterAMissionResult", kJournal, false,
                                       [](Child& c) {
                                         WriteMissionResult(*c.store);
                                         c.killNow();
                                       },
                                       CheckMissionResult},
                             // Killed while the writer puts the mission's result into the journal.
                             KillPoint{"WhileAMissionResultGoesIntoTheJournal", kJournal, true,
                                       [](Child& c) { WriteMissionResult(*c.store); }, CheckMissionResult, kWrites},
                             // The main file's sync never ends: Save returned without it, and the main file
                             // already held the write when it did.
                             KillPoint{"RightAfterSaveReturned", kMainFile, false,
                                       [](Child& c) {
                                         c.store->SetInt("TotalEarning", 700);
                                         c.store->Save();
                                         c.killNow();
                                       },
                                       [](const fs::path& dir, const auto&, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.GetInt("TotalEarning"), 700);
                                         EXPECT_EQ(MainFileAlone(dir, "TotalEarning"), 700);
                                       }},
                             // Killed while the journal's sync is under way and a save waits for it.
                             KillPoint{"WhileASaveWaitsForTheJournal", kJournal, true,
                                       [](Child& c) {
                                         c.store->SetInt("TotalEarning", 800);
                                         c.store->Save();
                                       },
                                       [](const fs::path&, const auto&, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.GetInt("TotalEarning"), 800);
                                       }},
                             // Enough single writes for the writer to start applying them by itself; it never gets
                             // them into the journal, and the writes go on meanwhile.
                             KillPoint{"AfterManyWritesTheJournalHasNotTaken", kJournal, false,
                                       [](Child& c) {
                                         for (int i = 0; i < 3000; ++i) c.store->SetInt("key" + std::to_string(i), i);
                                         c.store->DeleteKey("key7");
                                         c.store->SetString("key9", "nine");
                                         c.killNow();
                                       },
                                       [](const fs::path&, const auto&, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.Entries().size(), 2999u);
                                         EXPECT_FALSE(s.HasKey("key7"));
                                         EXPECT_EQ(s.GetString("key9"), "nine");
                                         EXPECT_EQ(s.GetInt("key2999"), 2999);
                                       },
                                       kWrites},
                             KillPoint{"AfterASaveAndMoreWrites", "", false,
                                       [](Child& c) {
                                         c.store->SetInt("a", 1);
                                         c.store->SetInt("b", 1);
                                         c.store->Save();
                                         c.store->SetInt("a", 2);
                                         c.store->DeleteKey("b");
                                         c.killNow();
                                       },
                                       [](const fs::path&, const auto&, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.GetInt("a"), 2);
                                         EXPECT_FALSE(s.HasKey("b"));
                                       }},
                             // A store that closed leaves the main file alone behind, holding everything.
                             KillPoint{"AfterTheStoreClosed", "", false,
                                       [](Child& c) {
                                         c.store->SetInt("TotalEarning", 900);
                                         WriteMissionResult(*c.store);
                                         c.store.reset();
                                         c.killNow();
                                       },
                                       [](const fs::path& dir, const auto& left, const SqlitePreferenceStore& s) {
                                         EXPECT_EQ(s.GetInt("TotalEarning"), 2500);
                                         EXPECT_EQ(left, std::vector<std::string>{"prefs.sqlite"});
                                         EXPECT_EQ(MainFileAlone(dir, "TotalEarning"), 2500);
                                       }}),
                         [](const ::testing::TestParamInfo<KillPoint>& p) { return std::string(p.param.name); });

// ---- the file of pending writes alone ----

// A child writes k1, k2 and k3 with the journal's syncs held and is killed; then the journal
// is removed, so that only the file of pending writes holds the three writes, and `damage` is
// done to that file.
struct PendingDamage {
  const char* name;
  std::function<void(std::string& bytes)> damage;
  std::vector<const char*> kept;
  std::vector<const char*> lost;
};

void PrintTo(const PendingDamage& damage, std::ostream* os) { *os << damage.name; }

class PendingFileTest : public ::testing::TestWithParam<PendingDamage> {
 protected:
  CapturedLog log_;
  TemporaryDataDirectory dir_;
};

TEST_P(PendingFileTest, KeepsTheWritesBeforeTheFirstDamagedOne) {
  RunAndKill(dir_.Path(), KillPoint{"",
                                    kJournal,
                                    false,
                                    [](Child& c) {
                                      c.store->SetInt("k1", 1);
                                      c.store->SetInt("k2", 2);
                                      c.store->SetInt("k3", 3);
                                      c.killNow();
                                    },
                                    {}});
  fs::remove(dir_.Path() / kJournal);
  const fs::path pending = dir_.Path() / "prefs.sqlite-pending";
  std::string bytes = ReadBytes(pending);
  ASSERT_FALSE(bytes.empty());
  GetParam().damage(bytes);
  WriteBytes(pending, bytes);

  auto check = [&](const SqlitePreferenceStore& s) {
    for (const char* key : GetParam().kept) EXPECT_EQ(s.GetInt(key), key[1] - '0') << key;
    for (const char* key : GetParam().lost) EXPECT_FALSE(s.HasKey(key)) << key;
  };
  {
    SqlitePreferenceStore reopened(dir_.Path(), FixedClock());
    ASSERT_TRUE(reopened.IsPersistent());
    check(reopened);
    // The store goes on from there: a new write is kept, and what was lost stays lost.
    reopened.SetInt("k4", 4);
  }
  SqlitePreferenceStore again(dir_.Path(), FixedClock());
  check(again);
  EXPECT_EQ(again.GetInt("k4"), 4);
  EXPECT_TRUE(NamesStartingWith(dir_.Path(), "prefs.sqlite.broken").empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty()) << log_.Texts(LogLevel::Error)[0];
}

// A record here: a 16-byte header, then k3's entry of 11 bytes.
INSTANTIATE_TEST_SUITE_P(
    Damage, PendingFileTest,
    ::testing::Values(
        PendingDamage{"None", [](std::string&) {}, {"k1", "k2", "k3"}, {}},
        PendingDamage{"LastWriteCutByOneByte", [](std::string& b) { b.pop_back(); }, {"k1", "k2"}, {"k3"}},
        PendingDamage{"LastWriteCutInItsHeader", [](std::string& b) { b.resize(b.size() - 20); }, {"k1", "k2"}, {"k3"}},
        PendingDamage{"LastByteChanged", [](std::string& b) { b.back() ^= 0x5a; }, {"k1", "k2"}, {"k3"}},
        PendingDamage{"FirstWriteChanged", [](std::string& b) { b[20] ^= 0x5a; }, {}, {"k1", "k2", "k3"}},
        PendingDamage{
            "GarbageAfterTheLastWrite", [](std::string& b) { b += std::string(100, '\x5a'); }, {"k1", "k2", "k3"}, {}}),
    [](const ::testing::TestParamInfo<PendingDamage>& p) { return std::string(p.param.name); });

// A database that cannot be used is moved aside with its file of pending writes, and the new
// store starts with those writes.
TEST(PendingFileSalvageTest, ABrokenDatabaseKeepsItsPendingWrites) {
  CapturedLog log;
  TemporaryDataDirectory dir;
  RunAndKill(dir.Path(), KillPoint{"",
                                   kJournal,
                                   false,
                                   [](Child& c) {
                                     c.store->SetInt("TotalEarning", 900);
                                     c.store->SetString("LevelCompletion", "LevelCompleted");
                                     c.killNow();
                                   },
                                   {}});
  fs::remove(dir.Path() / kJournal);
  WriteBytes(dir.Path() / kMainFile, std::string(4096, '\x01'));
  {
    SqlitePreferenceStore store(dir.Path(), FixedClock());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("TotalEarning"), 900);
    EXPECT_EQ(store.GetString("LevelCompletion"), "LevelCompleted");
  }
  EXPECT_EQ(NamesStartingWith(dir.Path(), "prefs.sqlite.broken"),
            (std::vector<std::string>{"prefs.sqlite.broken-1700000000", "prefs.sqlite.broken-1700000000-pending"}));
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("and started a new one with the 2 keys that could still be read"), std::string::npos)
      << errors[0];
  SqlitePreferenceStore reopened(dir.Path(), FixedClock());
  EXPECT_EQ(reopened.GetInt("TotalEarning"), 900);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// ---- the calling thread ----

// Writes, batches, deletions and saves leave every disk sync to the writer thread.
TEST(PreferenceWriterTest, NoCallSyncsTheDiskOnTheCallingThread) {
  TemporaryDataDirectory dir;
  SyncWatch watch;
  SqlitePreferenceStore store(dir.Path(), FixedClock());
  watch.ClearSyncs();  // opening may sync; it comes before any frame
  for (int i = 0; i < 50; ++i) store.SetInt("TotalEarning", i);
  WriteMissionResult(store);
  store.DeleteKey("TimerLeft");
  store.Save();
  store.SetString("LevelCompletion", "LevelFailed");
  store.Save();
  const std::vector<SyncWatch::Sync> syncs = watch.Syncs();
  // The saves returned after the journal's sync.
  ASSERT_TRUE(std::any_of(syncs.begin(), syncs.end(), [](const auto& s) { return s.file == kJournal; }));
  for (const auto& sync : syncs) EXPECT_NE(sync.thread, std::this_thread::get_id()) << sync.file;
}

// A sync that fails on the writer thread is reported once, by a call on the calling thread,
// in the store's words and on the console too; the values still count, and reach the disk
// once it syncs again.
TEST(PreferenceWriterTest, AFailedSyncIsReportedOnceOnTheCallingThread) {
  TemporaryDataDirectory dir;
  Logger logger;
  std::vector<std::thread::id> loggedOn;
  logger.SetListener([&](const LogLine&) { loggedOn.push_back(std::this_thread::get_id()); });
  SetCurrentLogger(&logger);
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  SqlitePreferenceStoreOptions options = FixedClock();
  options.console = console;
  {
    SyncWatch watch;
    SqlitePreferenceStore store(dir.Path(), options);
    watch.FailSyncs(kJournal);
    store.SetInt("TotalEarning", 100);
    store.Save();
    store.SetInt("TotalEarning", 200);
    store.Save();
    EXPECT_EQ(store.GetInt("TotalEarning"), 200);
    watch.FailSyncs("");
  }
  SetCurrentLogger(nullptr);
  const std::string expected = "PlayerPrefs: could not save in preference store '" + (dir.Path() / kMainFile).string() +
                               "' (disk I/O error); changes may not be kept, and further failures of this run "
                               "are not reported";
  std::vector<std::string> errors;
  for (const LogLine& line : logger.Lines()) {
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  }
  EXPECT_EQ(errors, std::vector<std::string>{expected});
  for (std::thread::id id : loggedOn) EXPECT_EQ(id, std::this_thread::get_id());
  std::rewind(console);
  std::string text;
  for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
  std::fclose(console);
  EXPECT_EQ(text, "towtruck: " + expected + "\n");

  SqlitePreferenceStore reopened(dir.Path(), FixedClock());
  EXPECT_EQ(reopened.GetInt("TotalEarning"), 200);
}

// A transaction the disk refuses is reported once, naming the write; its writes stay pending
// and go in with the next transaction that the disk takes.
TEST(PreferenceWriterTest, AWriteTheDiskRefusedGoesInWithTheNextOne) {
  TemporaryDataDirectory dir;
  CapturedLog log;
  {
    SyncWatch watch;
    SqlitePreferenceStore store(dir.Path(), FixedClock());
    watch.FailWrites(kJournal);
    store.SetInt("TotalEarning", 100);
    store.Save();
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("PlayerPrefs: could not store key 'TotalEarning' in preference store '" +
                             (dir.Path() / kMainFile).string() + "' ("),
              0u)
        << errors[0];
    EXPECT_EQ(store.GetInt("TotalEarning"), 100);

    watch.FailWrites("");
    store.SetInt("CurrentLevel", 3);
    store.Save();
    EXPECT_EQ(MainFileAlone(dir.Path(), "TotalEarning"), 100);
    EXPECT_EQ(MainFileAlone(dir.Path(), "CurrentLevel"), 3);
  }
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  SqlitePreferenceStore reopened(dir.Path(), FixedClock());
  EXPECT_EQ(reopened.GetInt("TotalEarning"), 100);
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 3);
}

}  // namespace
}  // namespace engine
