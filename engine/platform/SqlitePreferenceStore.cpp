#include "engine/platform/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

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
  int code = SQLITE_OK;
  std::string reason;
};

// The columns of one row of the table, decoded; nothing when they do not decode.
std::optional<std::pair<std::string, PrefValue>> DecodeRow(sqlite3_stmt* s, int first);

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
    if (check != "ok") {
      std::replace(check.begin(), check.end(), '\n', ' ');
      return Bad("failed its integrity check: " + check, error);
    }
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
    error.code = rc;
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
      auto row = DecodeRow(s.stmt, 0);
      if (!row) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        return Bad(std::string("holds a value that does not match its type, key '") + (key ? key : "") + "'", error);
      }
      cache.insert_or_assign(std::move(row->first), std::move(row->second));
    }
    return rc == SQLITE_DONE || Fail(rc, error);
  }

 public:
  sqlite3* handle() const { return db_; }
  bool ReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

  // Runs `sql` without a result; false with `error` set when it fails.
  bool Run(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  }
  bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

 private:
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

namespace {

std::optional<std::pair<std::string, PrefValue>> DecodeRow(sqlite3_stmt* s, int first) {
  if (sqlite3_column_type(s, first) != SQLITE_TEXT) return std::nullopt;
  std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, first)),
                  static_cast<size_t>(sqlite3_column_bytes(s, first)));
  const int storage = sqlite3_column_type(s, first + 2);
  if (sqlite3_column_type(s, first + 1) != SQLITE_INTEGER) return std::nullopt;
  std::optional<PrefValue> value;
  switch (sqlite3_column_int64(s, first + 1)) {
    case static_cast<int>(PrefType::Int): {
      if (storage != SQLITE_INTEGER) break;
      sqlite3_int64 v = sqlite3_column_int64(s, first + 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) break;
      value = PrefValue(static_cast<std::int32_t>(v));
      break;
    }
    case static_cast<int>(PrefType::Float):
      if (storage == SQLITE_NULL) value = PrefValue(std::numeric_limits<float>::quiet_NaN());
      else if (storage == SQLITE_FLOAT) value = PrefValue(static_cast<float>(sqlite3_column_double(s, first + 2)));
      break;
    case static_cast<int>(PrefType::String):
      if (storage != SQLITE_TEXT) break;
      value = PrefValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, first + 2)),
                                    static_cast<size_t>(sqlite3_column_bytes(s, first + 2))));
      break;
    default: break;
  }
  if (!value) return std::nullopt;
  return std::make_pair(std::move(key), std::move(*value));
}

// What could be read from a damaged or borrowed file.
struct Salvage {
  Cache rows;
  int skipped = 0;  // rows that did not decode, and damaged stretches of the table
};

// Reads every row of the table that can still be decoded, one by one in rowid order. A row
// that does not decode is skipped; a damaged page of the table is stepped over by seeking to
// the first rowid past it from which reading works again. Never writes.
Salvage ReadWhatCanBeRead(sqlite3* db) {
  Salvage out;
  if (db == nullptr) return out;
  // A schema that names pages beyond the end of a file cut short must not stop the table's
  // own pages from being read. Only reads follow on this connection.
  sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
  Statement s;
  if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM prefs WHERE rowid > ?1 ORDER BY rowid", -1,
                         &s.stmt, nullptr) != SQLITE_OK) {
    // No rowid (or no such table): a plain scan up to the first damage.
    Statement plain;
    if (sqlite3_prepare_v2(db, kSelectAll, -1, &plain.stmt, nullptr) != SQLITE_OK) return out;
    int rc;
    while ((rc = sqlite3_step(plain.stmt)) == SQLITE_ROW) {
      if (auto row = DecodeRow(plain.stmt, 0)) out.rows.insert_or_assign(std::move(row->first), std::move(row->second));
      else ++out.skipped;
    }
    if (rc != SQLITE_DONE) ++out.skipped;
    return out;
  }
  // True when a scan from rowid `after` on reads its first row (or finds none) without error.
  auto readsFrom = [&](sqlite3_int64 after) {
    sqlite3_reset(s.stmt);
    sqlite3_bind_int64(s.stmt, 1, after);
    int rc = sqlite3_step(s.stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  };
  constexpr sqlite3_int64 kMax = std::numeric_limits<sqlite3_int64>::max();
  sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
  for (int stretch = 0; stretch < 10000; ++stretch) {
    sqlite3_reset(s.stmt);
    sqlite3_bind_int64(s.stmt, 1, after);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      after = sqlite3_column_int64(s.stmt, 0);
      if (auto row = DecodeRow(s.stmt, 1)) out.rows.insert_or_assign(std::move(row->first), std::move(row->second));
      else ++out.skipped;
      if (after == kMax) return out;
    }
    if (rc == SQLITE_DONE) return out;
    ++out.skipped;
    // Damage past `after`: find the smallest start past it that reads again.
    sqlite3_int64 bad = after, good = 0;
    bool found = false;
    for (sqlite3_int64 step = 1; step > 0; step *= 2) {
      if (bad > kMax - step) break;
      if (readsFrom(bad + step)) {
        good = bad + step;
        found = true;
        break;
      }
      if (step > kMax / 2) break;
    }
    if (!found) {
      if (after < kMax && readsFrom(kMax - 1)) good = kMax - 1, found = true;
      if (!found) return out;
    }
    sqlite3_int64 lo = after;  // reading from lo fails
    while (good - lo > 1) {
      sqlite3_int64 mid = lo + (good - lo) / 2;
      if (readsFrom(mid)) good = mid;
      else lo = mid;
    }
    after = good;
  }
  return out;
}

// Reads the rows of `file` without touching it: from a copy (with its journal) in a
// temporary directory, so that a lock another process holds, or a directory that cannot be
// written, does not stand in the way. Nothing when no copy can be made or opened.
std::optional<Salvage> ReadCopyOf(const std::filesystem::path& file, std::string& error) {
  std::error_code regular;
  if (!std::filesystem::is_regular_file(file, regular)) {
    error = "not a regular file";
    return std::nullopt;
  }
  try {
    TemporaryDataDirectory scratch;
    const std::filesystem::path copy = scratch.Path() / "prefs.sqlite";
    std::filesystem::copy_file(file, copy);
    std::error_code ec;
    const std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::is_regular_file(wal, ec)) std::filesystem::copy_file(wal, copy.string() + "-wal", ec);
    // The copies are this run's to read and recover, whatever the modes of the originals.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(copy.string() + "-wal",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      return std::nullopt;
    }
    // Not defensive, so that the schema may be read past damage; no function of ours is
    // registered and the schema is not trusted, so nothing in the file can run code.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    Salvage out = ReadWhatCanBeRead(db);
    sqlite3_close_v2(db);
    return out;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

bool CanWrite(const std::filesystem::path& p) { return ::access(p.c_str(), W_OK) == 0; }

std::string Keys(std::size_t n) { return std::to_string(n) + (n == 1 ? " key" : " keys"); }

std::string Skipped(int n) {
  if (n == 0) return "";
  return " (" + std::to_string(n) + (n == 1 ? " damaged row or page" : " damaged rows or pages") + " skipped)";
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& dataDirectory,
                                             SqlitePreferenceStoreOptions options)
    : path_(dataDirectory / kFileName), console_(options.console) {
  Open(options);
}

void SqlitePreferenceStore::Open(const SqlitePreferenceStoreOptions& options) {
  const int busyMs = static_cast<int>(options.busyTimeout.count());
  OpenError error;
  auto failed = std::make_unique<Database>();
  if (failed->Open(path_, busyMs, cache_, error)) {
    if (!failed->ReadOnly()) {
      db_ = std::move(failed);
      return;
    }
    Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be written (the file is read-only); this run " +
           "uses its " + Keys(cache_.size()) + " read-only and keeps its own changes in memory only");
    return;
  }
  cache_.clear();

  std::error_code ec;
  const bool fileExists = std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
  const bool isFile = std::filesystem::is_regular_file(path_, ec);
  const int primary = error.code & 0xff;
  const bool readOnly = primary == SQLITE_READONLY || primary == SQLITE_PERM ||
                        (isFile && (!CanWrite(path_.parent_path()) || !CanWrite(path_)));
  if (!fileExists && (primary == SQLITE_CANTOPEN || !CanWrite(path_.parent_path()))) {
    Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be created (" + error.reason +
           "); this run keeps preferences in memory only");
    return;
  }
  if (error.transient || readOnly) {
    failed.reset();
    std::string copyError;
    std::optional<Salvage> saved = ReadCopyOf(path_, copyError);
    if (saved) cache_ = std::move(saved->rows);
    std::string line = "PlayerPrefs: preference store " + Quote(path_);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      line += " is held by another running copy of the game; it is left as it is and this run";
    } else if (readOnly) {
      const std::string why = !CanWrite(path_.parent_path()) ? "its directory is read-only"
                              : isFile && !CanWrite(path_)   ? "the file is read-only"
                                                             : error.reason;
      line += " cannot be written (" + why + "); this run";
    } else {
      line += " cannot be used now (" + error.reason + "); it is left as it is and this run";
    }
    if (saved) {
      line += " uses its " + Keys(cache_.size()) + " read-only" + Skipped(saved->skipped) +
              " and keeps its own changes in memory only";
    } else {
      line += " cannot read its saved values (" + copyError + ") and keeps preferences in memory only";
    }
    Report(line);
    return;
  }

  // A damaged file: keep what can still be read, then move it aside.
  // (From a copy: the file stays exactly as it was.)
  std::string copyError;
  Salvage salvage = isFile ? ReadCopyOf(path_, copyError).value_or(Salvage{}) : Salvage{};
  const std::int64_t now =
      options.unixTime ? options.unixTime()
                       : std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  std::string moveError;
  std::optional<std::filesystem::path> aside = MoveAside(path_, now, moveError);
  failed.reset();
  cache_ = std::move(salvage.rows);
  const std::string kept = Keys(cache_.size()) + " that could still be read" + Skipped(salvage.skipped);
  if (!aside) {
    Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason +
           ") nor moved aside (" + moveError + "); this run uses the " + kept + " and keeps preferences in memory only");
    return;
  }
  OpenError retryError;
  auto fresh = std::make_unique<Database>();
  Cache empty;
  if (!fresh->Open(path_, busyMs, empty, retryError)) {
    Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason + "); moved it to " +
           Quote(*aside) + ", but a new one cannot be made (" + retryError.reason + "); this run uses the " + kept +
           " and keeps preferences in memory only");
    return;
  }
  std::string writeError;
  bool written = fresh->Run("BEGIN IMMEDIATE", writeError);
  for (auto it = cache_.begin(); written && it != cache_.end(); ++it) {
    written = fresh->Upsert(it->first, it->second, writeError);
  }
  written = written && fresh->Run("COMMIT", writeError);
  if (!written) {
    std::string ignored;
    if (fresh->InTransaction()) fresh->Run("ROLLBACK", ignored);
  }
  db_ = std::move(fresh);
  Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason + "); moved it to " +
         Quote(*aside) + " and started a new one with the " + kept +
         (written ? "" : "; they could not be written into it (" + writeError + ")"));
}

void SqlitePreferenceStore::Report(const std::string& line) const {
  log().Error(line);
  if (console_) {
    std::fprintf(console_, "towtruck: %s\n", line.c_str());
    std::fflush(console_);
  }
}

void SqlitePreferenceStore::WriteFailed(const std::string& what, const std::string& error) {
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  Report("PlayerPrefs: could not " + what + " in preference store " + Quote(path_) + " (" + error +
         "); changes may not be kept, and further failures of this run are not reported");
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
  if (db_ && (!inBatch_ || batchOk_) && !db_->Upsert(key, value, error)) {
    WriteFailed("store key '" + std::string(key) + "'", error);
    if (inBatch_) batchOk_ = false;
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
  if (db_ && (!inBatch_ || batchOk_) && !db_->Delete(key, error)) {
    WriteFailed("delete key '" + std::string(key) + "'", error);
    if (inBatch_) batchOk_ = false;
  }
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::LoadAll() const {
  return {cache_.begin(), cache_.end()};
}

void SqlitePreferenceStore::Flush() {
  std::string error;
  if (db_ && !inBatch_ && !db_->Checkpoint(error)) WriteFailed("save", error);
}

void SqlitePreferenceStore::BeginBatch() {
  inBatch_ = true;
  batchOk_ = true;
  std::string error;
  if (db_ && !db_->Run("BEGIN IMMEDIATE", error)) {
    batchOk_ = false;
    WriteFailed("begin a batch of writes", error);
  }
}

void SqlitePreferenceStore::EndBatch() {
  inBatch_ = false;
  if (!db_) return;
  std::string error;
  if (batchOk_ && db_->Run("COMMIT", error)) return;
  if (batchOk_) WriteFailed("commit a batch of writes", error);
  // A batch that did not commit as a whole keeps none of its writes on disk.
  std::string ignored;
  if (db_->InTransaction()) db_->Run("ROLLBACK", ignored);
}

}  // namespace engine
