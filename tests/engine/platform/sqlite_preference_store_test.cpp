// The SQLite store on disk: persistence, flushing, and a file that cannot be used.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "prefs_test_support.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SqlitePreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using testing::NamesStartingWith;
using testing::OddEntries;
using testing::ReadBytes;
using testing::SameBits;
using testing::SetAs;
using testing::WriteBytes;

// The clock value becomes part of the name given to a file moved aside, so the tests can expect
// exactly "prefs.sqlite.broken-1700000000".
constexpr std::int64_t kNow = 1700000000;

// The zero timeout asks for no waiting on a locked database, so the test with a second copy gets
// its answer at once.
SqlitePreferenceStoreOptions FixedClock() {
  SqlitePreferenceStoreOptions options;
  options.busyTimeout = std::chrono::milliseconds(0);
  options.unixTime = [] { return kNow; };
  return options;
}

// Runs `sql` on the database file `file` with a plain connection.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // SQLite allocates the error text, so it has to go back through sqlite3_free. It stays null on
  // success, and freeing null does nothing.
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  // The connection must be closed before a store opens the same file, or its locks could get in
  // the way.
  sqlite3_close(db);
}

// The tests hold their stores in local variables, so these are closed before the fixture removes
// `dir_`. `log_` is declared first and outlives the directory.
class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_.Path() / "prefs.sqlite"; }
  // Every call opens the same directory anew. A test that wants to see what is on disk has to
  // destroy the earlier store first, or the new one finds the file held.
  std::unique_ptr<SqlitePreferenceStore> Open() {
    return std::make_unique<SqlitePreferenceStore>(dir_.Path(), FixedClock());
  }
  // The prefix also matches the moved "-shm" and "-wal" companions. The names come back sorted, so
  // the main file, being the shortest, precedes its own companions.
  std::vector<std::string> Broken() const { return NamesStartingWith(dir_.Path(), "prefs.sqlite.broken-"); }

  CapturedLog log_;
  TemporaryDataDirectory dir_;
};

TEST_F(SqlitePreferenceStoreTest, CreatesTheFileInTheDataDirectory) {
  auto store = Open();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->FilePath(), File());
  EXPECT_TRUE(fs::is_regular_file(File()));
}

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopening) {
  {
    // The inner block closes the store, so the checks below read what reached the disk and not
    // what the first store had in memory.
    auto store = Open();
    for (const auto& [key, value] : OddEntries()) SetAs(*store, key, value);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
    // The same key is written with two types; the later write must replace the type along with the
    // value.
    store->SetInt("retyped", 1);
    store->SetString("retyped", "now text");
  }
  auto store = Open();
  ASSERT_TRUE(store->IsPersistent());
  for (const auto& [key, value] : OddEntries()) {
    SCOPED_TRACE("key '" + key + "'");
    std::optional<PrefValue> found = store->Find(key);
    ASSERT_TRUE(found.has_value());
    // Plain equality would take -0.0 for 0.0, so the bits are compared.
    EXPECT_TRUE(SameBits(*found, value)) << FormatPrefValue(*found);
  }
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_EQ(store->Find("retyped"), PrefValue(std::string("now text")));
  // The 20 odd entries plus "nan" and "retyped" make 22. "deleted" must not count, and "Case" and
  // "case" must count as two keys.
  EXPECT_EQ(store->Entries().size(), OddEntries().size() + 2);
  EXPECT_TRUE(Broken().empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// Before Save a write may sit in the journal only; after Save the main file alone holds it.
TEST_F(SqlitePreferenceStoreTest, SaveFoldsTheJournalIntoTheFile) {
  auto store = Open();
  store->SetInt("TotalEarning", 500);
  store->SetString("LevelCompletion", "LevelCompleted");

  TemporaryDataDirectory before;
  // Only the main file is copied, without its journal, while the store is still open. A store
  // opened on the copy therefore sees just what the main file holds at this moment.
  fs::copy_file(File(), before.Path() / "prefs.sqlite");
  store->Save();
  TemporaryDataDirectory after;
  fs::copy_file(File(), after.Path() / "prefs.sqlite");

  EXPECT_FALSE(SqlitePreferenceStore(before.Path(), FixedClock()).HasKey("TotalEarning"));
  SqlitePreferenceStore copy(after.Path(), FixedClock());
  EXPECT_EQ(copy.GetInt("TotalEarning"), 500);
  EXPECT_EQ(copy.GetString("LevelCompletion"), "LevelCompleted");
  // The store goes on working after a save.
  store->SetInt("TotalEarning", 600);
  EXPECT_EQ(store->GetInt("TotalEarning"), 600);
  // All the stores of this test log to the same place, so this also shows that both copies opened
  // without complaint.
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// The name becomes part of the gtest name, so it may hold only letters, digits and underscores.
struct BrokenFileCase {
  const char* name;
  // Makes the bad file at `file`. Returns nothing; the store must move whatever is there.
  std::function<void(const fs::path& file)> make;
};

// Writes a real store with many keys, closes it and cuts the file to `keep` bytes (half of
// it when not given).
void MakeTruncated(const fs::path& file, std::optional<std::uintmax_t> keepBytes = std::nullopt) {
  {
    // The block closes the store, so the file has its final size before it is measured. 400 values
    // of 200 bytes give at least 80,000 bytes, so half of it still spans several pages.
    SqlitePreferenceStore store(file.parent_path());
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  const std::uintmax_t keep = keepBytes.value_or(fs::file_size(file) / 2);
  // resize_file would lengthen a file that is shorter than `keep`; this makes sure that it really
  // cuts. Keeping 60 bytes ends the file inside SQLite's 100-byte header.
  ASSERT_GT(fs::file_size(file), keep);
  fs::resize_file(file, keep);
}

// Joins the fixture's directory and log with a parameter, so every case starts in an empty
// directory of its own.
class SqliteBrokenFileTest : public SqlitePreferenceStoreTest,
                             public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(SqliteBrokenFileTest, MovesTheFileAsideAndStartsANewStore) {
  GetParam().make(File());
  const bool wasDirectory = fs::is_directory(File());
  // The bytes are taken before the store opens, because afterwards the path belongs to the new
  // file. A directory has no bytes to compare; for it only the move itself is checked.
  const std::string original = wasDirectory ? "" : ReadBytes(File());

  {
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("TotalEarning", 42);
  }

  const fs::path aside = dir_.Path() / "prefs.sqlite.broken-1700000000";
  // The bad file, and at most the companions that the failed attempt made beside it.
  const std::vector<std::string> broken = Broken();
  // This has to stop the test when nothing was moved, since the next line reads the first element.
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(broken[0], aside.filename().string());
  for (size_t i = 1; i < broken.size(); ++i) {
    EXPECT_TRUE(broken[i] == broken[0] + "-shm" || broken[i] == broken[0] + "-wal") << broken[i];
  }
  if (wasDirectory) {
    EXPECT_TRUE(fs::is_directory(aside));
  } else {
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of binary bytes.
    // Equality means that the failed attempt to open the file did not alter it.
    EXPECT_TRUE(ReadBytes(aside) == original) << "the moved file differs from the bad file";
  }
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("PlayerPrefs: preference store '" + File().string() + "' cannot be opened ("))
      << errors[0];
  // The match ends at "with the " because what follows depends on how much could be rescued from
  // each bad file.
  EXPECT_NE(errors[0].find("); moved it to '" + aside.string() + "' and started a new one with the "), std::string::npos)
      << errors[0];

  // The new file is a sound store that keeps what was written.
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalEarning"), 42);
  // Opening again must neither move the new file nor log a second error, so both lists are the
  // same as before.
  EXPECT_EQ(Broken(), broken);
  EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteBrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"GarbageBytes",
                       [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x5a') + "not a database"); }},
        BrokenFileCase{"TextFile", [](const fs::path& f) { WriteBytes(f, "TotalEarning=100\n"); }},
        BrokenFileCase{"TruncatedToHalf", [](const fs::path& f) { MakeTruncated(f); }},
        BrokenFileCase{"TruncatedInTheHeader", [](const fs::path& f) { MakeTruncated(f, 60); }},
        BrokenFileCase{"Directory",
                       [](const fs::path& f) {
                         // With a file inside, the directory cannot simply be removed as an empty
                         // one; it has to be moved as a whole.
                         fs::create_directory(f);
                         WriteBytes(f / "inside", "x");
                       }},
        BrokenFileCase{"TableOfAnotherShape",
                       [](const fs::path& f) {
                         // A valid database, but its table has none of the columns that the store
                         // reads. Being readable by SQLite is not enough.
                         RunSql(f, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 'b');");
                       }},
        BrokenFileCase{"TableWithExtraColumn",
                       [](const fs::path& f) {
                         // The key, type and value columns are all present here; one column more
                         // is enough for the table to be refused.
                         RunSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value, extra);");
                       }},
        BrokenFileCase{"ValueOfTheWrongStorage",
                       [](const fs::path& f) {
                         // Type 0 marks an integer. The `value` column has no declared type, so
                         // SQLite keeps the text 'lots' as text and the mismatch reaches the
                         // store.
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 0, 'lots');");
                       }},
        BrokenFileCase{"IntOutOfRange",
                       [](const fs::path& f) {
                         // 4294967296 is 2^32: it fits SQLite's 64-bit integer but not the store's
                         // 32-bit one, and cutting it to 32 bits would silently read as 0.
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 0, 4294967296);");
                       }},
        BrokenFileCase{"UnknownType",
                       [](const fs::path& f) {
                         // The rows use type 0 for integers, 1 for floats and 2 for strings, so 7
                         // stands for none of them.
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 7, 1);");
                       }}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& c) { return std::string(c.param.name); });

TEST_F(SqlitePreferenceStoreTest, CompanionFilesMoveWithTheBrokenFile) {
  WriteBytes(File(), std::string(4096, '\x01'));
  // SQLite looks for a journal and its index under exactly these names, so if they stayed they
  // would lie beside the new prefs.sqlite although they belong to the old one.
  WriteBytes(dir_.Path() / "prefs.sqlite-wal", "stale journal");
  WriteBytes(dir_.Path() / "prefs.sqlite-shm", "stale index");

  auto store = Open();

  EXPECT_TRUE(store->IsPersistent());
  // The suffix comes after the time, so the moved journal still bears the name that SQLite expects
  // beside the moved database.
  EXPECT_EQ(Broken(), (std::vector<std::string>{"prefs.sqlite.broken-1700000000",
                                                "prefs.sqlite.broken-1700000000-shm",
                                                "prefs.sqlite.broken-1700000000-wal"}));
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000-wal"), "stale journal");
}

// The fixed clock makes the clash certain: the plain name is taken, so the new bad file gets ".1"
// and the earlier one keeps its content.
TEST_F(SqlitePreferenceStoreTest, ABrokenNameAlreadyTakenGetsANumber) {
  WriteBytes(dir_.Path() / "prefs.sqlite.broken-1700000000", "first");
  WriteBytes(File(), "second bad file, long enough to be read as a database header....");

  auto store = Open();

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000"), "first");
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000.1"),
            "second bad file, long enough to be read as a database header....");
}

// SQLite takes a file of zero bytes for an empty database, so there is nothing to rescue or move
// and nothing to report.
TEST_F(SqlitePreferenceStoreTest, AnEmptyFileIsANewStoreNotABrokenOne) {
  WriteBytes(File(), "");
  auto store = Open();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(Broken().empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// A second copy of the game must neither write into the file the first one holds nor move it
// away (the first would go on writing into the moved file and its progress would be lost). It
// says so, and plays on with the saved values, keeping its own changes in memory.
TEST_F(SqlitePreferenceStoreTest, AFileHeldByAnotherCopyIsReadAndLeftAlone) {
  auto first = Open();
  first->SetInt("TotalEarning", 100);
  first->SetString("LevelCompletion", "LevelCompleted");

  // `first` stays open, so its lock is held while the child runs. The child leaves through _exit,
  // so its inherited copy of `first` is never destroyed there and cannot touch the file.
  const std::string failed = testing::InChild([&]() -> std::string {
    // The child has its own memory: lines logged there never reach the parent's `log_`, and a
    // gtest failure would be lost too. Findings are therefore gathered in `out` and returned as
    // text.
    CapturedLog log;
    SqlitePreferenceStore second(dir_.Path(), FixedClock());
    std::string out;
    if (second.IsPersistent()) out += "the second copy writes the file; ";
    // `first` has not called Save, so reading 100 here also covers values that may still be in the
    // journal only.
    if (second.GetInt("TotalEarning") != 100) out += "TotalEarning reads " + std::to_string(second.GetInt("TotalEarning")) + "; ";
    if (second.GetString("LevelCompletion") != "LevelCompleted") out += "LevelCompletion is lost; ";
    second.SetInt("TotalEarning", 5);
    second.SetInt("Quality", 1);
    if (second.GetInt("TotalEarning") != 5) out += "a write is not seen in this run; ";
    const auto errors = log.Texts(LogLevel::Error);
    // The two keys are those that `first` wrote. "Quality" is set by the child after opening and
    // so is not counted.
    const std::string expected = "PlayerPrefs: preference store '" + File().string() +
                                 "' is held by another running copy of the game; it is left as it is and this run "
                                 "uses its 2 keys read-only and keeps its own changes in memory only";
    if (errors.size() != 1 || errors[0] != expected) {
      out += "log: ";
      for (auto& e : errors) out += e + " | ";
    }
    return out;
  });
  EXPECT_EQ(failed, "");
  EXPECT_TRUE(Broken().empty());

  // The first copy must still be able to write. The results, 100 and 2, also show that the child's
  // 5 and 1 never reached the file.
  first->SetInt("Quality", 2);
  first.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalEarning"), 100);
  EXPECT_EQ(reopened->GetInt("Quality"), 2);
}

// A data directory or a file that cannot be written: the saved values are used, the run goes
// on in memory, and the failure to save is said once, not at every write.
struct ReadOnlyCase {
  const char* name;
  // The directory counts as well as the file, because SQLite has to create its journal beside the
  // database.
  bool directoryWritable;
  bool fileWritable;
};

class SqliteReadOnlyTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(SqliteReadOnlyTest, SavedValuesAreUsedAndSavingIsReportedOnce) {
  {
    auto store = Open();
    store->SetInt("TotalEarning", 1500);
    store->SetInt("totalLevels", 4);
    store->SetString("LevelCompletion", "LevelFailed");
  }
  const std::string before = ReadBytes(File());
  // Mode 0777 on the directory lets a child that has become "nobody" create files there. The modes
  // are set only after the store above is closed.
  fs::permissions(File(), GetParam().fileWritable ? fs::perms(0644) : fs::perms(0444));
  fs::permissions(dir_.Path(), GetParam().directoryWritable ? fs::perms(0777) : fs::perms(0555));

  const std::string failed = testing::InChild(
      [&]() -> std::string {
        CapturedLog log;
        std::string out;
        {
          SqlitePreferenceStore store(dir_.Path(), FixedClock());
          if (store.IsPersistent()) out += "the store claims to keep writes; ";
          if (store.GetInt("TotalEarning") != 1500 || store.GetInt("totalLevels") != 4 ||
              store.GetString("LevelCompletion") != "LevelFailed") {
            out += "the saved values are not used; ";
          }
          // Five writes and a save all fail to reach the disk, yet a single error is expected
          // below. The last value, 2004, must be what the run reads.
          for (int i = 0; i < 5; ++i) store.SetInt("TotalEarning", 2000 + i);
          store.Save();
          if (store.GetInt("TotalEarning") != 2004) out += "a write is not seen in this run; ";
        }
        // The store is already destroyed here, so an extra error logged while closing would be
        // counted as well.
        const auto errors = log.Texts(LogLevel::Error);
        if (errors.size() != 1 || errors[0].find("'" + File().string() + "' cannot be written (") == std::string::npos ||
            errors[0].find("uses its 3 keys read-only and keeps its own changes in memory only") == std::string::npos) {
          out += "log: ";
          for (auto& e : errors) out += e + " | ";
        }
        return out;
      },
      /*unprivileged=*/true);
  // Write permission is given back before anything is checked, so that the fixture can delete the
  // directory and its content.
  fs::permissions(dir_.Path(), fs::perms(0700));
  fs::permissions(File(), fs::perms(0600));
  EXPECT_EQ(failed, "");
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_TRUE(Broken().empty());
}

// The fourth combination, with both writable, is the ordinary store and is covered by the other
// tests.
INSTANTIATE_TEST_SUITE_P(Cases, SqliteReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyDirectory", false, true},
                                           ReadOnlyCase{"ReadOnlyFile", true, false},
                                           ReadOnlyCase{"BothReadOnly", false, false}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& c) { return std::string(c.param.name); });

TEST_F(SqlitePreferenceStoreTest, WhenTheFileCannotBeMovedTheRunUsesMemory) {
  // The "data directory" is a plain file: nothing can be opened or moved inside it.
  const fs::path notADirectory = dir_.Path() / "plain-file";
  WriteBytes(notADirectory, "x");

  // A path below a plain file can be neither created nor renamed, which rules out both a new file
  // and moving an old one aside. Memory is all that is left.
  SqlitePreferenceStore store(notADirectory, FixedClock());

  EXPECT_FALSE(store.IsPersistent());
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "PlayerPrefs: preference store '" + (notADirectory / "prefs.sqlite").string() +
                           "' cannot be created (unable to open database file); this run keeps preferences in memory only");
  store.SetInt("TotalEarning", 7);
  // The store in memory follows the same rule as the one on disk: a later write of another type
  // replaces the value and its type.
  store.SetString("TotalEarning", "seven");
  EXPECT_EQ(store.GetString("TotalEarning"), "seven");
  store.Save();
  EXPECT_EQ(ReadBytes(notADirectory), "x");
}

// ---- salvage: a damaged file gives back every row that can still be read ----

constexpr const char* kTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// Thirteen good rows of the three types, as the game writes them.
std::string ThirteenRows() {
  // Eight integers, three floats and two strings. The floats 0.5, 1.0 and 1.25 have exact binary
  // forms, so storing them loses nothing.
  std::string sql = "INSERT INTO prefs VALUES('TotalEarning', 0, 2500), ('CurrentLevel', 0, 4), "
                    "('totalLevels', 0, 4), ('SelectedCar', 0, 1), ('Car1Status', 0, 1), ('TimerLeft', 0, 97), "
                    "('LevelEarning', 0, 500), ('tutorial', 0, 1), ('Sound', 1, 0.5), ('Music', 1, 1.0), "
                    "('buttonsScale', 1, 1.25), ('LevelCompletion', 2, 'LevelCompleted'), ('IsFreeCash', 2, 'Yes');";
  return sql;
}

// Looks at seven of the thirteen keys, with some of each type. The callers add a check that the
// store holds exactly 13 entries, which catches lost or extra rows.
void CheckThirteen(const PreferenceStore& store) {
  EXPECT_EQ(store.GetInt("TotalEarning"), 2500);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
  EXPECT_EQ(store.GetInt("Car1Status"), 1);
  EXPECT_FLOAT_EQ(store.GetFloat("Sound"), 0.5f);
  EXPECT_FLOAT_EQ(store.GetFloat("buttonsScale"), 1.25f);
  EXPECT_EQ(store.GetString("LevelCompletion"), "LevelCompleted");
  EXPECT_EQ(store.GetString("IsFreeCash"), "Yes");
}

// The thirteen rows, then a second table filling the pages behind them, in a file without a
// journal; cut to `keepPages` pages of 4096 bytes.
void MakeCutShort(const fs::path& file, std::uintmax_t keepPages) {
  // The page size takes effect only if it is set before the first table is made. The prefs table
  // comes first so that its pages lie at the front, and the padding of 200 rows of 300 bytes,
  // about 60,000 bytes, takes the cut. Three pages, 12,288 bytes, hold the schema, the table and
  // its key index.
  const std::string sql = std::string("PRAGMA page_size = 4096; PRAGMA journal_mode = DELETE;") + kTable +
                          ThirteenRows() +
                          "CREATE TABLE padding(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 200) INSERT INTO padding SELECT randomblob(300) FROM n;";
  RunSql(file, sql.c_str());
  ASSERT_GT(fs::file_size(file), keepPages * 4096);
  fs::resize_file(file, keepPages * 4096);
}

struct SalvageCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  std::function<void(const PreferenceStore& store)> check;
  // Only a part of the log line is compared, so a case can leave out numbers that depend on the
  // page layout.
  const char* kept;  // what the log line says was kept
};

class SqliteSalvageTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

TEST_P(SqliteSalvageTest, KeepsEveryReadableRowAndSaysHowMany) {
  GetParam().make(File());
  // Read after the damage is done and before the store opens, to compare with the file that ends
  // up aside.
  const std::string original = ReadBytes(File());
  {
    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    GetParam().check(*store);
  }
  // The rows are in the new file, and the damaged one is aside as it was.
  auto reopened = Open();
  // The first check could be met from memory; this one shows that the rescued rows were written to
  // the new file. The error count below shows that it opened without another rescue.
  GetParam().check(*reopened);
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000"), original);
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("and started a new one with the "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().kept), std::string::npos)
      << errors[0];
}

// Writes 400 keys through the store and returns the file's page count.
void MakeLarge(const fs::path& file) {
  SqlitePreferenceStore store(file.parent_path(), FixedClock());
  // Each value follows from the number in its key: key27 holds 200 times 'b', since 27 % 26 is 1.
  // CheckLargeRows relies on this to tell a rescued row from a garbled one.
  for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// The lower bound shows that enough was rescued. The upper one, exclusive, shows that rows were
// really lost and the damage did its work.
void CheckLargeRows(const PreferenceStore& store, std::size_t atLeast, std::size_t below) {
  const auto entries = store.Entries();
  EXPECT_GE(entries.size(), atLeast);
  EXPECT_LT(entries.size(), below);
  for (const auto& [key, value] : entries) {
    ASSERT_TRUE(key.starts_with("key")) << key;
    const int i = std::stoi(key.substr(3));
    EXPECT_EQ(value, PrefValue(std::string(200, 'a' + i % 26))) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteSalvageTest,
    ::testing::Values(
        SalvageCase{"CutShortBehindTheTable", [](const fs::path& f) { MakeCutShort(f, 3); },
                    [](const PreferenceStore& s) {
                      CheckThirteen(s);
                      EXPECT_EQ(s.Entries().size(), 13u);
                    },
                    "13 keys that could still be read"},
        SalvageCase{"OneForeignRowAmongThirteen",
                    [](const fs::path& f) {
                      // Type 0 with a text value spoils this row only. It is dropped and counted,
                      // and the thirteen around it are kept.
                      RunSql(f, (std::string(kTable) + ThirteenRows() +
                                 "INSERT INTO prefs VALUES('Quality', 0, 'high');")
                                    .c_str());
                    },
                    [](const PreferenceStore& s) {
                      CheckThirteen(s);
                      EXPECT_FALSE(s.HasKey("Quality"));
                      EXPECT_EQ(s.Entries().size(), 13u);
                    },
                    "13 keys that could still be read (1 damaged row or page skipped)"},
        SalvageCase{"ForeignRowsOfEveryKind",
                    [](const fs::path& f) {
                      // Six rows, each wrong in its own way: an unknown type, an integer beyond 32
                      // bits, a key stored as a blob, text under the float type, an integer under
                      // the string type, and a type that is itself text. Each counts as one
                      // skipped row.
                      RunSql(f, (std::string(kTable) + ThirteenRows() +
                                 "INSERT INTO prefs VALUES('Quality', 7, 1), ('Controls', 0, 4294967296), "
                                 "(x'00ff', 0, 1), ('camFar', 1, 'far'), ('arrowSen', 2, 3), ('gearState', 'int', 1);")
                                    .c_str());
                    },
                    [](const PreferenceStore& s) {
                      CheckThirteen(s);
                      EXPECT_EQ(s.Entries().size(), 13u);
                    },
                    "13 keys that could still be read (6 damaged rows or pages skipped)"},
        SalvageCase{"LargeStoreCutInHalf",
                    [](const fs::path& f) {
                      MakeLarge(f);
                      // MakeLarge has closed its store on return, so the size is final. Which rows
                      // survive depends on the page layout, hence the wide bounds of 100 and 400.
                      fs::resize_file(f, fs::file_size(f) / 2);
                    },
                    [](const PreferenceStore& s) { CheckLargeRows(s, 100, 400); }, "keys that could still be read"},
        SalvageCase{"LargeStoreWithAPageOfGarbageInTheMiddle",
                    [](const fs::path& f) {
                      MakeLarge(f);
                      std::string bytes = ReadBytes(f);
                      const std::size_t pages = bytes.size() / 4096;
                      // Rows behind the damaged page are read as well as those before it.
                      for (std::size_t p : {pages / 2, pages / 2 + 1}) {
                        // `p` counts pages from zero, so page 10 starts at byte 40,960. About 19
                        // rows of a little over 200 bytes fit a page, so two ruined pages cost
                        // some 38 of the 400 rows, and the bound of 330 leaves room for that.
                        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(p * 4096), 4096, '\xa5');
                      }
                      WriteBytes(f, bytes);
                    },
                    [](const PreferenceStore& s) { CheckLargeRows(s, 330, 400); },
                    "keys that could still be read ("}),
    [](const ::testing::TestParamInfo<SalvageCase>& c) { return std::string(c.param.name); });

// Problems are said on the console too (standard error by default), not only in the log.
TEST_F(SqlitePreferenceStoreTest, ProblemsAlsoGoToTheConsole) {
  WriteBytes(File(), "TotalEarning=100\n");
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  SqlitePreferenceStoreOptions options = FixedClock();
  options.console = console;
  { SqlitePreferenceStore store(dir_.Path(), options); }
  // A stream that was just written must be repositioned before it is read; rewind does this and
  // also flushes what the store printed.
  std::rewind(console);
  std::string text;
  // `c` is an int so that EOF stays distinct from a byte of value 0xFF.
  for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
  std::fclose(console);
  // The console gets the same sentence as the log, with a prefix and a newline, and nothing else.
  // at(0) throws if no error was logged, where plain indexing would be undefined.
  EXPECT_EQ(text, "towtruck: " + log_.Texts(LogLevel::Error).at(0) + "\n");
  EXPECT_NE(text.find("prefs.sqlite' cannot be opened"), std::string::npos) << text;
}

// ---- batches ----

// A kill inside a batch keeps none of its writes; a finished batch keeps all of them.
TEST_F(SqlitePreferenceStoreTest, AKillInsideABatchKeepsNoneOfItsWrites) {
  // Both rounds use the same directory, so the second starts from what the first left behind and
  // writes other values: "before" goes from 1 to 2.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "killed after the batch" : "killed inside the batch");
    // InChild does not fit here, because it reports a child that dies by a signal as a failure,
    // and that death is what this test needs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The store is opened after the fork, since an SQLite connection must not be carried from a
      // parent into its child.
      SqlitePreferenceStore store(dir_.Path(), FixedClock());
      // Written outside the batch, so it must survive the kill in both rounds, without any Save.
      store.SetInt("before", finish ? 2 : 1);
      {
        PreferenceStore::Batch batch(store);
        store.SetInt("TotalEarning", finish ? 1000 : 500);
        store.SetInt("CurrentLevel", finish ? 3 : 2);
        // SIGKILL cannot be caught, so no destructor runs: the batch is never finished and the
        // store never closed.
        if (!finish) kill(getpid(), SIGKILL);
      }
      // Reached only in the second round, when the closing brace has ended the batch. The store
      // itself is still open, so the batch must have reached the files by its own commit.
      kill(getpid(), SIGKILL);
      // Runs only if the signal could not be sent. The child then exits normally, and the
      // WIFSIGNALED check in the parent fails.
      _exit(1);
    }
    int status = 0;
    // The child has to be gone before the store is opened again, or its lock could still hold the
    // file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = Open();
    if (finish) {
      EXPECT_EQ(store->GetInt("before"), 2);
      EXPECT_EQ(store->GetInt("TotalEarning"), 1000);
      EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
    } else {
      EXPECT_EQ(store->GetInt("before"), 1);
      EXPECT_FALSE(store->HasKey("TotalEarning"));
      EXPECT_FALSE(store->HasKey("CurrentLevel"));
    }
  }
}

TEST_F(SqlitePreferenceStoreTest, ABatchIsSeenAtOnceAndNestedBatchesCommitOnce) {
  auto store = Open();
  {
    PreferenceStore::Batch outer(*store);
    store->SetInt("a", 1);
    // Reads made inside a batch see its earlier writes, so "b" becomes 1 + 1. The end of this
    // inner batch must not commit anything while `outer` is still open.
    store->InBatch([&] { store->SetInt("b", store->GetInt("a") + 1); });
    EXPECT_EQ(store->GetInt("b"), 2);
    // Not yet on disk: a copy of the files made now holds neither.
    TemporaryDataDirectory copy;
    fs::copy_file(File(), copy.Path() / "prefs.sqlite");
    // The journal is copied too, because a committed write could be sitting there alone. If both
    // files together lack the keys, nothing has been committed.
    if (fs::exists(dir_.Path() / "prefs.sqlite-wal")) {
      fs::copy_file(dir_.Path() / "prefs.sqlite-wal", copy.Path() / "prefs.sqlite-wal");
    }
    SqlitePreferenceStore seen(copy.Path(), FixedClock());
    EXPECT_FALSE(seen.HasKey("a"));
    EXPECT_FALSE(seen.HasKey("b"));
  }
  // By now `outer` has ended and committed. It refers to the store, so the store may be destroyed
  // only after it.
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("a"), 1);
  EXPECT_EQ(reopened->GetInt("b"), 2);
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// A write that the disk refuses (here: a file size limit, as a full disk would) still counts
// for the rest of the run; the failure is said once, not at every write, and a batch with a
// refused write keeps none of its writes on disk.
TEST_F(SqlitePreferenceStoreTest, AWriteThatFailsIsReportedOnceAndABatchKeepsNothing) {
  {
    auto store = Open();
    store->SetInt("TotalEarning", 100);
  }
  // A file size limit holds for the whole process and a lowered hard limit cannot normally be
  // raised again, so it is set in a child.
  const std::string failed = testing::InChild([&]() -> std::string {
    CapturedLog log;
    std::string out;
    {
      SqlitePreferenceStore store(dir_.Path(), FixedClock());
      // By default this signal ends the process when a write passes the limit. Ignored, it lets
      // the write fail with an error that the store can handle.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = 64 * 1024;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file size limit";
      // One value of 200 KiB is larger than the 64 KiB limit, so none of these writes can reach
      // the disk, however the store lays out its file.
      const std::string big(200 * 1024, 'x');
      for (int i = 0; i < 3; ++i) store.SetString("big" + std::to_string(i), big);
      if (store.GetString("big2") != big) out += "a refused write does not count for the run; ";
      {
        PreferenceStore::Batch batch(store);
        // The two small writes stand on either side of the refused one. Both must be missing on
        // disk later, which shows that the batch is dropped whole, including what came after the
        // failure.
        store.SetInt("TotalEarning", 600);
        store.SetString("big3", big);
        store.SetInt("CurrentLevel", 4);
      }
      if (store.GetInt("TotalEarning") != 600 || store.GetInt("CurrentLevel") != 4) out += "the batch is not seen; ";
    }
    const auto errors = log.Texts(LogLevel::Error);
    // A result of 0 from find means that the line begins with this text. It names 'big0', the
    // first refused key; the later failures add no line.
    if (errors.size() != 1 || errors[0].find("PlayerPrefs: could not store key 'big0' in preference store '" +
                                             File().string() + "' (") != 0) {
      out += "log: ";
      for (auto& e : errors) out += e + " | ";
    }
    return out;
  });
  EXPECT_EQ(failed, "");
  auto reopened = Open();
  // 100 is the value from before the child ran: the 600 of the failed batch counted only inside
  // that run.
  EXPECT_EQ(reopened->GetInt("TotalEarning"), 100);
  EXPECT_FALSE(reopened->HasKey("CurrentLevel"));
  EXPECT_FALSE(reopened->HasKey("big0"));
}

}  // namespace
}  // namespace engine
