// The SQLite store on disk: persistence, flushing, and a file that cannot be used.

#include <gtest/gtest.h>
#include <sqlite3.h>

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

constexpr std::int64_t kNow = 1700000000;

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
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_.Path() / "prefs.sqlite"; }
  std::unique_ptr<SqlitePreferenceStore> Open() {
    return std::make_unique<SqlitePreferenceStore>(dir_.Path(), FixedClock());
  }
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
    auto store = Open();
    for (const auto& [key, value] : OddEntries()) SetAs(*store, key, value);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetInt("deleted", 1);
    store->DeleteKey("deleted");
    store->SetInt("retyped", 1);
    store->SetString("retyped", "now text");
  }
  auto store = Open();
  ASSERT_TRUE(store->IsPersistent());
  for (const auto& [key, value] : OddEntries()) {
    SCOPED_TRACE("key '" + key + "'");
    std::optional<PrefValue> found = store->Find(key);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(SameBits(*found, value)) << FormatPrefValue(*found);
  }
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_FALSE(store->HasKey("deleted"));
  EXPECT_EQ(store->Find("retyped"), PrefValue(std::string("now text")));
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
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

struct BrokenFileCase {
  const char* name;
  // Makes the bad file at `file`. Returns nothing; the store must move whatever is there.
  std::function<void(const fs::path& file)> make;
};

// Writes a real store with many keys, closes it and cuts the file to `keep` bytes (half of
// it when not given).
void MakeTruncated(const fs::path& file, std::optional<std::uintmax_t> keepBytes = std::nullopt) {
  {
    SqlitePreferenceStore store(file.parent_path());
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  const std::uintmax_t keep = keepBytes.value_or(fs::file_size(file) / 2);
  ASSERT_GT(fs::file_size(file), keep);
  fs::resize_file(file, keep);
}

class SqliteBrokenFileTest : public SqlitePreferenceStoreTest,
                             public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(SqliteBrokenFileTest, MovesTheFileAsideAndStartsANewStore) {
  GetParam().make(File());
  const bool wasDirectory = fs::is_directory(File());
  const std::string original = wasDirectory ? "" : ReadBytes(File());

  {
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("TotalEarning", 42);
  }

  const fs::path aside = dir_.Path() / "prefs.sqlite.broken-1700000000";
  // The bad file, and at most the companions that the failed attempt made beside it.
  const std::vector<std::string> broken = Broken();
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(broken[0], aside.filename().string());
  for (size_t i = 1; i < broken.size(); ++i) {
    EXPECT_TRUE(broken[i] == broken[0] + "-shm" || broken[i] == broken[0] + "-wal") << broken[i];
  }
  if (wasDirectory) {
    EXPECT_TRUE(fs::is_directory(aside));
  } else {
    EXPECT_TRUE(ReadBytes(aside) == original) << "the moved file differs from the bad file";
  }
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("PlayerPrefs: preference store '" + File().string() + "' cannot be opened ("))
      << errors[0];
  EXPECT_TRUE(errors[0].ends_with("); moved it to '" + aside.string() + "' and started a new one")) << errors[0];

  // The new file is a sound store that keeps what was written.
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalEarning"), 42);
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
                         fs::create_directory(f);
                         WriteBytes(f / "inside", "x");
                       }},
        BrokenFileCase{"TableOfAnotherShape",
                       [](const fs::path& f) {
                         RunSql(f, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', 'b');");
                       }},
        BrokenFileCase{"TableWithExtraColumn",
                       [](const fs::path& f) {
                         RunSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value, extra);");
                       }},
        BrokenFileCase{"ValueOfTheWrongStorage",
                       [](const fs::path& f) {
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 0, 'lots');");
                       }},
        BrokenFileCase{"IntOutOfRange",
                       [](const fs::path& f) {
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 0, 4294967296);");
                       }},
        BrokenFileCase{"UnknownType",
                       [](const fs::path& f) {
                         RunSql(f,
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES('TotalEarning', 7, 1);");
                       }}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& c) { return std::string(c.param.name); });

TEST_F(SqlitePreferenceStoreTest, CompanionFilesMoveWithTheBrokenFile) {
  WriteBytes(File(), std::string(4096, '\x01'));
  WriteBytes(dir_.Path() / "prefs.sqlite-wal", "stale journal");
  WriteBytes(dir_.Path() / "prefs.sqlite-shm", "stale index");

  auto store = Open();

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(Broken(), (std::vector<std::string>{"prefs.sqlite.broken-1700000000",
                                                "prefs.sqlite.broken-1700000000-shm",
                                                "prefs.sqlite.broken-1700000000-wal"}));
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000-wal"), "stale journal");
}

TEST_F(SqlitePreferenceStoreTest, ABrokenNameAlreadyTakenGetsANumber) {
  WriteBytes(dir_.Path() / "prefs.sqlite.broken-1700000000", "first");
  WriteBytes(File(), "second bad file, long enough to be read as a database header....");

  auto store = Open();

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000"), "first");
  EXPECT_EQ(ReadBytes(dir_.Path() / "prefs.sqlite.broken-1700000000.1"),
            "second bad file, long enough to be read as a database header....");
}

TEST_F(SqlitePreferenceStoreTest, AnEmptyFileIsANewStoreNotABrokenOne) {
  WriteBytes(File(), "");
  auto store = Open();
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(Broken().empty());
  EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
}

// A second copy of the game must neither write into the file the first one holds nor move it
// away (the first would go on writing into the moved file and its progress would be lost).
TEST_F(SqlitePreferenceStoreTest, AFileHeldByAnotherStoreIsLeftAloneAndTheRunUsesMemory) {
  auto first = Open();
  first->SetInt("TotalEarning", 100);

  auto second = Open();

  EXPECT_FALSE(second->IsPersistent());
  EXPECT_TRUE(Broken().empty());
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("PlayerPrefs: preference store '" + File().string() + "' cannot be used now ("))
      << errors[0];
  EXPECT_TRUE(errors[0].ends_with("); it is left as it is and this run keeps preferences in memory")) << errors[0];

  second->SetInt("TotalEarning", 5);
  EXPECT_EQ(second->GetInt("TotalEarning"), 5);
  first->SetInt("Quality", 2);
  second.reset();
  first.reset();

  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalEarning"), 100);
  EXPECT_EQ(reopened->GetInt("Quality"), 2);
}

TEST_F(SqlitePreferenceStoreTest, WhenTheFileCannotBeMovedTheRunUsesMemory) {
  // The "data directory" is a plain file: nothing can be opened or moved inside it.
  const fs::path notADirectory = dir_.Path() / "plain-file";
  WriteBytes(notADirectory, "x");

  SqlitePreferenceStore store(notADirectory, FixedClock());

  EXPECT_FALSE(store.IsPersistent());
  const auto errors = log_.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nor moved aside"), std::string::npos) << errors[0];
  store.SetInt("TotalEarning", 7);
  store.SetString("TotalEarning", "seven");
  EXPECT_EQ(store.GetString("TotalEarning"), "seven");
  store.Save();
  EXPECT_EQ(ReadBytes(notADirectory), "x");
}

}  // namespace
}  // namespace engine
