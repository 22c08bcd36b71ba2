#include "engine/platform/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Cache = std::map<std::string, PrefValue, std::less<>>;

// The file's one table. `type` is a `PrefType`. `value` has no declared type, so SQLite keeps
// each value in the storage class it was bound with: INTEGER for ints, REAL for floats (NULL
// for a NaN, which SQLite cannot store as REAL), TEXT for strings. Rows are checked when the
// file is read; a CHECK constraint here would make every upsert open a statement journal
// (a heap allocation of some 90 KB per write).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, "
    "value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Failures that say nothing about the file: another process holds it, or the machine is out
// of memory or disk. The file is kept as it is.
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return true;
    default: return false;
  }
}

struct OpenError {
  bool transient = false;
  std::string reason;
};

// Owns one statement; finalizes it.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Renames `from` to `to` unless `to` exists. Returns 0 or an errno value.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace; check first instead (no other writer is
  // expected in the data directory).
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves `file` and its SQLite companions aside to "<file>.broken-<time>" (".<n>" appended
// when that name is taken). Returns the new name of `file`, or nothing with `error` set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::int64_t now,
                                               std::string& error) {
  const std::string base = file.string() + ".broken-" + std::to_string(now);
  std::filesystem::path target;
  int rc = EEXIST;
  for (int n = 0; rc == EEXIST && n < 1000; ++n) {
    target = n == 0 ? base : base + "." + std::to_string(n);
    rc = RenameNoReplace(file, target);
  }
  if (rc != 0) {
    error = std::strerror(rc);
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path companion = file.string() + suffix;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
    if (RenameNoReplace(companion, target.string() + suffix) != 0) {
      // A stale companion must never be applied to the new file.
      std::filesystem::remove(companion, ec);
    }
  }
  return target;
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

class SqlitePreferenceStore::Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close_v2(db_);
  }

  // Opens the file, checks it and reads its table into `cache`. Returns false with `error` set
  // when the file cannot be used. A file that fails is not modified (the checks only read),
  // and the connection stays open until the object is destroyed: move the file aside first,
  // so that closing cannot fold or delete the companions that belong to the bad file.
  bool Open(const std::filesystem::path& path, int busyTimeoutMs, Cache& cache, OpenError& error) {
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, error);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // A file from elsewhere may carry triggers or views; never let them run our functions.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Exclusive locking: the first read below takes the file's lock, and the transaction at
    // the end makes it exclusive; it is kept until close. A second copy of the game cannot
    // read or write behind this one's back (it waits for the busy timeout and runs on
    // memory), so the copy of the table read below stays the truth. Set before WAL is
    // entered, it also keeps the WAL index in heap memory: no "-shm" file to create and map.
    if (!Exec("PRAGMA locking_mode = EXCLUSIVE", error)) return false;

    // Check before writing anything, so that a bad file is moved aside exactly as it was.
    std::string check;
    if (!QueryText("PRAGMA quick_check", check, error)) return false;
    if (check != "ok") return Bad("failed its integrity check: " + check, error);
    std::string tables;
    if (!QueryText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables, error)) {
      return false;
    }
    if (tables != "0" && (!CheckShape(error) || !ReadAll(cache, error))) return false;

    std::string mode;
    if (!QueryText("PRAGMA journal_mode = WAL", mode, error)) return false;
    if (mode != "wal") {
      log().Warning("PlayerPrefs: " + Quote(path) + " cannot use a WAL journal; using '" + mode + "'");
    }
    // WAL with synchronous=NORMAL: a commit appends to the WAL with write() and does not wait
    // for the disk. Once the write call returns, the transaction is in the kernel's page
    // cache, so it survives the process being killed or crashing; only a power loss or an OS
    // crash can drop the commits since the last sync, and then the file rolls back cleanly
    // to an earlier commit (never corrupt). FULL would add an fsync to every write (a few
    // milliseconds on a phone's flash) to close that window; `Save` (a checkpoint, which
    // syncs the WAL and the file) closes it at the moments that matter instead.
    if (!Exec("PRAGMA synchronous = NORMAL", error)) return false;
    if (!Exec("BEGIN EXCLUSIVE", error)) return false;
    if (!Exec(kCreateTable, error) || !Exec("COMMIT", error)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    return Prepare(kUpsert, &upsert_, error) && Prepare(kDelete, &delete_, error);
  }

  // Each call is one transaction. Returns false with `error` set when it did not commit.
  bool Upsert(std::string_view key, const PrefValue& value, std::string& error) {
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.Type()));
    switch (value.Type()) {
      case PrefType::Int: sqlite3_bind_int(upsert_, 3, value.AsInt()); break;
      case PrefType::Float: sqlite3_bind_double(upsert_, 3, value.AsFloat()); break;
      case PrefType::String: {
        const std::string& s = value.AsString();
        sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
      }
    }
    return StepOnce(upsert_, error);
  }

  bool Delete(std::string_view key, std::string& error) {
    sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    return StepOnce(delete_, error);
  }

  // Copies the journal into the file and syncs both, then empties the journal.
  bool Checkpoint(std::string& error) {
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  }

 private:
  bool Fail(int rc, OpenError& error) {
    error.transient = IsTransient(rc);
    error.reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return false;
  }

  static bool Bad(std::string reason, OpenError& error) {
    error.transient = false;
    error.reason = std::move(reason);
    return false;
  }

  bool Exec(const char* sql, OpenError& error) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || Fail(rc, error);
  }

  bool Prepare(const char* sql, sqlite3_stmt** stmt, OpenError& error) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    return rc == SQLITE_OK || Fail(rc, error);
  }

  // The first column of the first row of `sql`, as text.
  bool QueryText(const char* sql, std::string& out, OpenError& error) {
    Statement s;
    if (!Prepare(sql, &s.stmt, error)) return false;
    int rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return Fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc, error);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    out = text ? text : "";
    return true;
  }

  // The table must have exactly our columns; a file of another program, or of another shape,
  // is not ours to write into.
  bool CheckShape(OpenError& error) {
    Statement s;
    if (!Prepare("SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", &s.stmt, error)) {
      return false;
    }
    static constexpr const char* kColumns[] = {"key", "type", "value"};
    size_t n = 0;
    bool keyIsPrimary = false;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      if (n >= 3 || !name || std::strcmp(name, kColumns[n]) != 0) {
        return Bad("holds a 'prefs' table of another shape", error);
      }
      if (n == 0) keyIsPrimary = sqlite3_column_int(s.stmt, 1) == 1;
      ++n;
    }
    if (rc != SQLITE_DONE) return Fail(rc, error);
    if (n != 3 || !keyIsPrimary) return Bad("holds a 'prefs' table of another shape", error);
    return true;
  }

  bool ReadAll(Cache& cache, OpenError& error) {
    Statement s;
    if (!Prepare(kSelectAll, &s.stmt, error)) return false;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) return Bad("holds a key that is not text", error);
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
      std::optional<PrefValue> value = ReadValue(s.stmt);
      if (!value) return Bad("holds a value that does not match its type, key '" + key + "'", error);
      cache.insert_or_assign(std::move(key), std::move(*value));
    }
    return rc == SQLITE_DONE || Fail(rc, error);
  }

  static std::optional<PrefValue> ReadValue(sqlite3_stmt* s) {
    const int storage = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int(s, 1)) {
      case static_cast<int>(PrefType::Int): {
        if (storage != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
          return std::nullopt;
        }
        return PrefValue(static_cast<std::int32_t>(v));
      }
      case static_cast<int>(PrefType::Float):
        if (storage == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
        if (storage != SQLITE_FLOAT) return std::nullopt;
        return PrefValue(static_cast<float>(sqlite3_column_double(s, 2)));
      case static_cast<int>(PrefType::String): {
        if (storage != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        return PrefValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 2))));
      }
      default: return std::nullopt;
    }
  }

  bool StepOnce(sqlite3_stmt* stmt, std::string& error) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& dataDirectory,
                                             SqlitePreferenceStoreOptions options)
    : path_(dataDirectory / kFileName) {
  const int busyMs = static_cast<int>(options.busyTimeout.count());
  OpenError error;
  auto failed = std::make_unique<Database>();
  if (failed->Open(path_, busyMs, cache_, error)) {
    db_ = std::move(failed);
    return;
  }
  cache_.clear();

  if (error.transient) {
    log().Error("PlayerPrefs: preference store " + Quote(path_) + " cannot be used now (" + error.reason +
                "); it is left as it is and this run keeps preferences in memory");
    return;
  }
  const std::int64_t now =
      options.unixTime ? options.unixTime()
                       : std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  std::string moveError;
  std::optional<std::filesystem::path> aside = MoveAside(path_, now, moveError);
  failed.reset();
  if (!aside) {
    log().Error("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason +
                ") nor moved aside (" + moveError + "); this run keeps preferences in memory");
    return;
  }
  log().Error("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason +
              "); moved it to " + Quote(*aside) + " and started a new one");
  OpenError retryError;
  auto fresh = std::make_unique<Database>();
  if (fresh->Open(path_, busyMs, cache_, retryError)) {
    db_ = std::move(fresh);
    return;
  }
  cache_.clear();
  log().Error("PlayerPrefs: new preference store " + Quote(path_) + " cannot be opened (" +
              retryError.reason + "); this run keeps preferences in memory");
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

bool SqlitePreferenceStore::IsPersistent() const { return db_ != nullptr; }

std::optional<PrefValue> SqlitePreferenceStore::Load(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

void SqlitePreferenceStore::Store(std::string_view key, const PrefValue& value) {
  std::string error;
  if (db_ && !db_->Upsert(key, value, error)) {
    log().Error("PlayerPrefs: could not store key '" + std::string(key) + "' (" + error + ")");
  }
  // The value counts for the rest of the run even when the disk refused it.
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
}

void SqlitePreferenceStore::Erase(std::string_view key) {
  std::string error;
  if (db_ && !db_->Delete(key, error)) {
    log().Error("PlayerPrefs: could not delete key '" + std::string(key) + "' (" + error + ")");
  }
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::LoadAll() const {
  return {cache_.begin(), cache_.end()};
}

void SqlitePreferenceStore::Flush() {
  std::string error;
  if (db_ && !db_->Checkpoint(error)) {
    log().Error("PlayerPrefs: could not save preference store " + Quote(path_) + " (" + error + ")");
  }
}

}  // namespace engine
