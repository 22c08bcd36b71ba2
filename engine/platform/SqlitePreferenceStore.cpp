#include "engine/platform/SqlitePreferenceStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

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
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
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
  for (const char* suffix : {"-wal", "-shm", "-journal", "-pending"}) {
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

// ---- the file of pending writes ("prefs.sqlite-pending") ----
//
// Records one after another, each written with one write call:
//   u32 size of the body, u32 sequence number, u64 check (FNV-1a over the first 8 bytes and
//   the body), then the body: one or more entries (one for a write, all of them for a batch).
// An entry: u8 kind (a `PrefType`, or kErase), u32 key length, the key, then the value: the
// int or the float's bits (4 bytes), or u32 length and the bytes of a string. Numbers are
// little-endian. A record cut short by a kill, one that does not check, or one not numbered
// one more than the record before it ends the file: it and whatever follows are ignored.
//
// Sequence numbers grow by one per record (they would wrap after 2^32 records). Before the
// file is written again from its start, the database records in its header (`PRAGMA
// user_version`) the number of the last record it holds, in the transaction that applies it;
// the first record written then follows on from that number. When the store opens, the records
// up to the database's number are skipped and the rest applied in order (applying again one
// the database already holds changes nothing), provided they follow on from that number: after
// a power loss the database may have lost its last transactions, and then records are not
// applied over the gap (the file rolls back to a state it had).

constexpr char kErase = 3;
constexpr std::size_t kRecordHeader = 16;
// Single writes wait in memory (and in the file) for the next batch or save; once the file
// has grown this long, the writer applies what is waiting by itself and writes the file again
// from its start.
constexpr std::uint64_t kApplyAbove = 64 * 1024;
// The writer copies the journal into the main file once it has grown to this many pages.
constexpr int kFoldAbove = 4000;

std::filesystem::path PendingPath(const std::filesystem::path& file) { return file.string() + "-pending"; }

void PutU32(std::string& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  out.append(bytes, 4);
}

std::uint32_t GetU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint64_t Check(std::string_view head, std::string_view body) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::string_view part : {head, body}) {
    for (unsigned char c : part) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

// One decoded entry; its views point into the record.
struct Entry {
  bool erase = false;
  PrefType type = PrefType::Int;
  std::string_view key;
  std::int32_t i = 0;
  float f = 0.0f;
  std::string_view s;

  PrefValue Value() const {
    switch (type) {
      case PrefType::Int:
        return PrefValue(i);
      case PrefType::Float:
        return PrefValue(f);
      case PrefType::String:
        break;
    }
    return PrefValue(std::string(s));
  }
};

// Appends the entry that writes `value` under `key`, or erases `key` when `value` is null.
void AppendEntry(std::string& out, std::string_view key, const PrefValue* value) {
  out.push_back(value ? static_cast<char>(value->Type()) : kErase);
  PutU32(out, static_cast<std::uint32_t>(key.size()));
  out.append(key);
  if (!value) return;
  switch (value->Type()) {
    case PrefType::Int:
      PutU32(out, static_cast<std::uint32_t>(value->AsInt()));
      break;
    case PrefType::Float: {
      std::uint32_t bits = 0;
      const float f = value->AsFloat();
      std::memcpy(&bits, &f, sizeof bits);
      PutU32(out, bits);
      break;
    }
    case PrefType::String:
      PutU32(out, static_cast<std::uint32_t>(value->AsString().size()));
      out.append(value->AsString());
      break;
  }
}

// Appends one record of `entries` numbered `seq`.
void AppendRecord(std::string& out, std::uint32_t seq, std::string_view entries) {
  const std::size_t at = out.size();
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  PutU32(out, seq);
  const std::uint64_t check = Check(std::string_view(out).substr(at, 8), entries);
  PutU32(out, static_cast<std::uint32_t>(check));
  PutU32(out, static_cast<std::uint32_t>(check >> 32));
  out.append(entries);
}

// Calls `entry(const Entry&)` for each entry of `body`; false when the body does not decode.
template <typename F>
bool ForEachEntry(std::string_view body, F&& entry) {
  std::size_t pos = 0;
  auto take = [&](std::size_t n) {
    if (body.size() - pos < n) return false;
    pos += n;
    return true;
  };
  while (pos < body.size()) {
    Entry e;
    const char kind = body[pos++];
    if (!take(4)) return false;
    const std::uint32_t keySize = GetU32(body.data() + pos - 4);
    if (!take(keySize)) return false;
    e.key = body.substr(pos - keySize, keySize);
    switch (kind) {
      case static_cast<char>(PrefType::Int):
        if (!take(4)) return false;
        e.i = static_cast<std::int32_t>(GetU32(body.data() + pos - 4));
        break;
      case static_cast<char>(PrefType::Float): {
        if (!take(4)) return false;
        const std::uint32_t bits = GetU32(body.data() + pos - 4);
        std::memcpy(&e.f, &bits, sizeof bits);
        e.type = PrefType::Float;
        break;
      }
      case static_cast<char>(PrefType::String): {
        if (!take(4)) return false;
        const std::uint32_t size = GetU32(body.data() + pos - 4);
        if (!take(size)) return false;
        e.s = body.substr(pos - size, size);
        e.type = PrefType::String;
        break;
      }
      case kErase:
        e.erase = true;
        break;
      default:
        return false;
    }
    entry(e);
  }
  return true;
}

// Calls `record(seq, body, whole)` for each whole, checked record at the start of `bytes`, in
// order; returns the length of those records.
template <typename F>
std::size_t ForEachRecord(std::string_view bytes, F&& record) {
  std::size_t pos = 0;
  std::uint32_t previous = 0;
  while (bytes.size() - pos >= kRecordHeader) {
    const char* head = bytes.data() + pos;
    const std::uint32_t size = GetU32(head);
    if (size > bytes.size() - pos - kRecordHeader) break;
    const std::string_view body = bytes.substr(pos + kRecordHeader, size);
    const std::uint64_t check =
        static_cast<std::uint64_t>(GetU32(head + 8)) | static_cast<std::uint64_t>(GetU32(head + 12)) << 32;
    if (check != Check(std::string_view(head, 8), body) || !ForEachEntry(body, [](const Entry&) {})) break;
    const std::uint32_t seq = GetU32(head + 4);
    if (pos > 0 && seq != previous + 1) break;
    previous = seq;
    record(seq, body, bytes.substr(pos, kRecordHeader + size));
    pos += kRecordHeader + size;
  }
  return pos;
}

// Applies the entries of `body` to `cache`.
void ApplyToCache(std::string_view body, Cache& cache) {
  ForEachEntry(body, [&](const Entry& e) {
    if (e.erase) {
      if (auto it = cache.find(e.key); it != cache.end()) cache.erase(it);
    } else {
      cache.insert_or_assign(std::string(e.key), e.Value());
    }
  });
}

// Applies to `cache` the records of `bytes` that follow on from `applied` (see above); returns
// the number of the last one, or `applied` when there is none.
std::uint32_t ApplyRecords(std::string_view bytes, std::uint32_t applied, Cache& cache) {
  std::uint32_t last = applied;
  ForEachRecord(bytes, [&](std::uint32_t seq, std::string_view body, std::string_view) {
    if (seq != last + 1) return;
    ApplyToCache(body, cache);
    last = seq;
  });
  return last;
}

// Everything in the open file `fd` from its start; false with `error` set when it cannot be read.
bool ReadWhole(int fd, std::string& out, std::string& error) {
  out.clear();
  char buffer[16384];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// Applies to `cache` the records of the file of pending writes beside `file` that follow on
// from `applied`. Reads only; a missing file has nothing to apply.
void ApplyPendingFile(const std::filesystem::path& file, std::uint32_t applied, Cache& cache) {
  const int fd = ::open(PendingPath(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string bytes, error;
  if (ReadWhole(fd, bytes, error)) ApplyRecords(bytes, applied, cache);
  ::close(fd);
}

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
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    std::string applied;
    if (!QueryText("PRAGMA user_version", applied, error)) return false;
    appliedSeq_ = static_cast<std::uint32_t>(std::strtol(applied.c_str(), nullptr, 10));

    std::string mode;
    if (!QueryText("PRAGMA journal_mode = WAL", mode, error)) return false;
    if (mode != "wal") {
      log().Warning("PlayerPrefs: " + Quote(path) + " cannot use a WAL journal; using '" + mode + "'");
    }
    // WAL with synchronous=NORMAL: a commit appends to the WAL with write() and does not wait
    // for the disk; a power loss or an OS crash can drop the commits since the last sync, and
    // then the file rolls back cleanly to an earlier commit (never corrupt). All of this runs
    // on the store's writer thread, which syncs the WAL after each transaction.
    if (!Exec("PRAGMA synchronous = NORMAL", error)) return false;
    // No checkpoint after a commit: the writer thread copies the journal into the file itself
    // (`CopyJournal`), once it has grown or when asked to save. The hook counts its pages.
    sqlite3_wal_hook(db_, &Database::Committed, this);
    if (!Exec("BEGIN EXCLUSIVE", error)) return false;
    if (!Exec(kCreateTable, error) || !Exec("COMMIT", error)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    return Prepare(kUpsert, &upsert_, error) && Prepare(kDelete, &delete_, error);
  }

  // Outside a transaction each call is one. Returns false with `error` set when it failed.
  bool Upsert(const Entry& e, std::string& error) {
    sqlite3_bind_text64(upsert_, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(e.type));
    switch (e.type) {
      case PrefType::Int:
        sqlite3_bind_int(upsert_, 3, e.i);
        break;
      case PrefType::Float:
        sqlite3_bind_double(upsert_, 3, e.f);
        break;
      case PrefType::String:
        sqlite3_bind_text64(upsert_, 3, e.s.data(), e.s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    return StepOnce(upsert_, error);
  }

  bool Upsert(std::string_view key, const PrefValue& value, std::string& error) {
    Entry e;
    e.key = key;
    e.type = value.Type();
    switch (value.Type()) {
      case PrefType::Int:
        e.i = value.AsInt();
        break;
      case PrefType::Float:
        e.f = value.AsFloat();
        break;
      case PrefType::String:
        e.s = value.AsString();
        break;
    }
    return Upsert(e, error);
  }

  bool Delete(std::string_view key, std::string& error) {
    sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    return StepOnce(delete_, error);
  }

  // Pages in the journal after the last commit.
  int JournalFrames() const { return journalFrames_; }
  // True when the journal's file is empty (as it is after the file was closed cleanly).
  bool JournalEmpty() {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) == SQLITE_OK && file &&
           file->pMethods && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size == 0;
  }

  // The number of the last record of pending writes the file holds (see the top of this file).
  std::uint32_t AppliedSeq() const { return appliedSeq_; }
  bool SetAppliedSeq(std::uint32_t seq, std::string& error) {
    char sql[48];
    std::snprintf(sql, sizeof sql, "PRAGMA user_version = %d", static_cast<std::int32_t>(seq));
    return Run(sql, error);
  }

  // Syncs the journal (the WAL), or the main file, to the disk: the write barriers before the
  // journal is copied into the file, and before it is written again from its start.
  bool SyncJournal(std::string& error) { return Sync(SQLITE_FCNTL_JOURNAL_POINTER, error); }
  bool SyncFile(std::string& error) { return Sync(SQLITE_FCNTL_FILE_POINTER, error); }

  // Copies the journal into the file without syncing anything: `SyncJournal` first, and
  // `SyncFile` before the next transaction, which writes the journal again from its start.
  bool CopyJournal(std::string& error) {
    std::string ignored;
    if (!Run("PRAGMA synchronous = OFF", error)) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db_);
    Run("PRAGMA synchronous = NORMAL", ignored);
    return rc == SQLITE_OK;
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

  static int Committed(void* self, sqlite3*, const char*, int frames) {
    static_cast<Database*>(self)->journalFrames_ = frames;
    return SQLITE_OK;
  }

  bool Sync(int pointer, std::string& error) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", pointer, &file) != SQLITE_OK || !file || !file->pMethods) return true;
    const int rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK) return true;
    error = sqlite3_errstr(rc);
    return false;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::uint32_t appliedSeq_ = 0;
  int journalFrames_ = 0;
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
      if (storage == SQLITE_NULL)
        value = PrefValue(std::numeric_limits<float>::quiet_NaN());
      else if (storage == SQLITE_FLOAT)
        value = PrefValue(static_cast<float>(sqlite3_column_double(s, first + 2)));
      break;
    case static_cast<int>(PrefType::String):
      if (storage != SQLITE_TEXT) break;
      value = PrefValue(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, first + 2)),
                                    static_cast<size_t>(sqlite3_column_bytes(s, first + 2))));
      break;
    default:
      break;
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
  if (sqlite3_prepare_v2(db, "SELECT rowid, key, type, value FROM prefs WHERE rowid > ?1 ORDER BY rowid", -1, &s.stmt,
                         nullptr) != SQLITE_OK) {
    // No rowid (or no such table): a plain scan up to the first damage.
    Statement plain;
    if (sqlite3_prepare_v2(db, kSelectAll, -1, &plain.stmt, nullptr) != SQLITE_OK) return out;
    int rc;
    while ((rc = sqlite3_step(plain.stmt)) == SQLITE_ROW) {
      if (auto row = DecodeRow(plain.stmt, 0))
        out.rows.insert_or_assign(std::move(row->first), std::move(row->second));
      else
        ++out.skipped;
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
      if (auto row = DecodeRow(s.stmt, 1))
        out.rows.insert_or_assign(std::move(row->first), std::move(row->second));
      else
        ++out.skipped;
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
      if (readsFrom(mid))
        good = mid;
      else
        lo = mid;
    }
    after = good;
  }
  return out;
}

// Reads the rows of `file` without touching it: from a copy (with its journal) in a
// temporary directory, so that a lock another process holds, or a directory that cannot be
// written, does not stand in the way; then the pending writes beside it that the copy does
// not hold. Nothing when no copy can be made or opened.
std::optional<Salvage> ReadCopyOf(const std::filesystem::path& file, std::string& error) {
  std::error_code regular;
  if (!std::filesystem::is_regular_file(file, regular)) {
    error = "not a regular file";
    return std::nullopt;
  }
  // Read before the copy is made: a writer that empties the file of pending writes meanwhile
  // has put those writes into the journal first, which the copy then holds.
  std::string pending;
  if (const int fd = ::open(PendingPath(file).c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    std::string ignored;
    ReadWhole(fd, pending, ignored);
    ::close(fd);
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
    // A header that cannot be read says nothing about what the file holds: then the pending
    // writes are applied over the rows from the first one the file of pending writes holds.
    std::optional<std::uint32_t> applied;
    {
      Statement version;
      if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version.stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(version.stmt) == SQLITE_ROW) {
        applied = static_cast<std::uint32_t>(sqlite3_column_int64(version.stmt, 0));
      }
    }
    if (!applied && pending.size() >= kRecordHeader) applied = GetU32(pending.data() + 4) - 1;
    ApplyRecords(pending, applied.value_or(0), out.rows);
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

// Writes all of `bytes` into `fd` at `offset`; false with `error` set when the file refused them.
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

// The writer thread and what it shares with the calling thread. The calling thread writes
// records into the file of pending writes and appends them to `queue_`. Single writes wait
// there; at the end of a batch the calling thread applies what waits, the batch with it, in
// one transaction itself (no thread to wake, no disk sync). The writer thread does everything
// that waits for the disk: a save (applies what waits, syncs the journal, copies it into the
// main file, syncs that), folding a journal that has grown, applying single writes that have
// gathered, and the last of it all when the store closes. The database is used under `dbm_`,
// by one thread at a time.
class SqlitePreferenceStore::Writer {
 public:
  struct Problem {
    std::string what;
    std::string error;
  };

  // `pending`: the file of pending writes, `fd` that file opened (-1 when there is none yet),
  // the next record going at `writeAt`. The database holds the records up to `applied`;
  // `leftOver`: the records after it, up to `last`, that a killed run left in the file.
  Writer(Database& db, std::filesystem::path pending, int fd, std::uint64_t writeAt, std::uint32_t applied,
         std::uint32_t last, std::string leftOver)
      : db_(db),
        pending_(std::move(pending)),
        applied_(applied),
        recorded_(applied),
        fd_(fd),
        writeAt_(writeAt),
        nextSeq_(last + 1),
        lastAppended_(last),
        tried_(applied),
        foldedSeq_(applied),
        queue_(std::move(leftOver)) {}
  ~Writer() { Stop(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Before any other call: applies the records a killed run left, at once. Those that do not
  // go in are tried again with the next batch or save.
  void ApplyLeftOver() {
    if (queue_.empty()) return;
    if (Apply(queue_, true)) {
      queue_.clear();
      writeAt_ = 0;
      tried_ = lastAppended_;
      return;
    }
    retry_.swap(queue_);
    std::lock_guard<std::mutex> lock(m_);
    StartLocked();
  }

  // Calling thread. Writes one record of `entries` into the file of pending writes; false with
  // `error` set when the file refused it (then it is neither kept nor applied). With `now`, it
  // is applied before this returns, with everything written before it, in one transaction (or
  // that failed: then the problem is waiting); otherwise it waits for the next such record, a
  // save or the close, unless many have gathered.
  bool Append(std::string_view entries, bool now, std::string& error) {
    std::uint32_t seq = 0;
    {
      std::lock_guard<std::mutex> lock(m_);
      StartLocked();
      const std::size_t at = queue_.size();
      AppendRecord(queue_, nextSeq_, entries);
      if (fd_ >= 0) {
        // What a refused write left of the record is written over by the next one.
        if (!WriteAllAt(fd_, std::string_view(queue_).substr(at), writeAt_, error)) {
          queue_.resize(at);
          return false;
        }
        writeAt_ += queue_.size() - at;
      }
      seq = lastAppended_ = nextSeq_++;
      if (!thread_.joinable()) {
        queue_.resize(at);  // no writer: the next run applies it
        return true;
      }
      if (!now) {
        if (idle_ && Gathered()) wake_.notify_one();
        return true;
      }
    }
    std::lock_guard<std::mutex> db(dbm_);  // waits while the writer is at the database
    if (Take(frameWork_, seq)) ApplyTaken(frameWork_);
    if (db_.JournalFrames() >= kFoldAbove) {
      std::lock_guard<std::mutex> lock(m_);
      foldWanted_ = true;
      if (idle_) wake_.notify_one();
    }
    return true;
  }

  // Calling thread. Returns once every record written so far is in the synced journal and
  // copied into the main file (unless that failed: then the problem is waiting).
  void Save() {
    std::unique_lock<std::mutex> lock(m_);
    if (queue_.empty() && foldedSeq_ == lastAppended_) return;
    StartLocked();
    if (!thread_.joinable()) return;
    const std::uint64_t ticket = ++saveWanted_;
    wake_.notify_one();
    saved_.wait(lock, [&] { return saveDone_ >= ticket; });
  }

  bool HasProblem() const { return hasProblem_.load(std::memory_order_acquire); }
  std::optional<Problem> TakeProblem() {
    std::lock_guard<std::mutex> lock(m_);
    if (!hasProblem_.load(std::memory_order_relaxed)) return std::nullopt;
    hasProblem_.store(false, std::memory_order_relaxed);
    return std::move(problem_);
  }

  // Applies what is left, syncs the journal, then joins the thread.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (!thread_.joinable()) return;
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // After `Stop`: removes the file of pending writes when the database holds all of it (call
  // it while the database is still open: its lock keeps another copy of the game from opening
  // the file meanwhile), and closes it.
  void Finish() {
    if (fd_ < 0) return;
    if (drained_ || !started_) ::unlink(pending_.c_str());
    ::close(fd_);
    fd_ = -1;
  }

 private:
  // With `m_` held: enough single writes wait for the writer to apply them by itself.
  bool Gathered() const { return !queue_.empty() && (queue_.size() >= kApplyAbove || writeAt_ >= kApplyAbove); }

  // With `m_` held, at the first write of a run: makes the file of pending writes when there is
  // none, and starts the thread.
  void StartLocked() {
    if (started_) return;
    started_ = true;
    if (fd_ < 0) {
      fd_ = ::open(pending_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd_ < 0) RelayLocked("keep the file of pending writes " + Quote(pending_), std::strerror(errno));
    }
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      RelayLocked("start the writer thread", e.what());
    }
  }

  // With `dbm_` held: takes the records waiting into `work`; false when record `upTo` (0: any)
  // was tried already.
  bool Take(std::string& work, std::uint32_t upTo) {
    std::lock_guard<std::mutex> lock(m_);
    if (upTo != 0 && tried_ - upTo < 0x80000000u) return false;
    work.swap(queue_);
    taken_ = lastAppended_;
    takenEnd_ = writeAt_;
    return true;
  }

  // With `dbm_` held, after `Take`: applies `work` after what failed before, in one
  // transaction. Once the file of pending writes has grown, the transaction also records its
  // last number, and the file is written again from its start.
  void ApplyTaken(std::string& work) {
    retry_.append(work);
    work.clear();
    const bool rewind = takenEnd_ >= kApplyAbove;
    if (!retry_.empty() && Apply(retry_, rewind)) {
      retry_.clear();
      journalDirty_ = true;
    }
    std::lock_guard<std::mutex> lock(m_);
    tried_ = taken_;
    if (rewind && retry_.empty() && recorded_ == applied_ && writeAt_ == takenEnd_) writeAt_ = 0;
  }

  void Run() {
    {
      // The first transaction into an empty journal writes its header and syncs it: made now,
      // at the first write of the run, it is not in the way of the first save.
      std::lock_guard<std::mutex> db(dbm_);
      std::string error;
      if (db_.JournalEmpty() && db_.SetAppliedSeq(recorded_, error)) journalDirty_ = true;
    }
    for (;;) {
      std::uint64_t save = 0;
      bool stopping = false, fold = false;
      {
        std::unique_lock<std::mutex> lock(m_);
        idle_ = true;
        wake_.wait(lock, [&] { return Gathered() || foldWanted_ || saveWanted_ > saveDone_ || stop_; });
        idle_ = false;
        save = saveWanted_ > saveDone_ ? saveWanted_ : 0;
        stopping = stop_;
        fold = std::exchange(foldWanted_, false);
      }
      std::lock_guard<std::mutex> db(dbm_);
      if (Take(work_, 0)) ApplyTaken(work_);
      if (save != 0 || stopping || fold || db_.JournalFrames() >= kFoldAbove) {
        std::string error;
        if (journalDirty_ && db_.SyncJournal(error)) journalDirty_ = false;
        if (journalDirty_) Relay("save", error);
        if (!stopping) Fold(save, !journalDirty_ && retry_.empty());
      }
      if (stopping) {
        drained_ = retry_.empty() && !journalDirty_;
        return;
      }
    }
  }

  // Applies `records` in one transaction (which also records the last one's number, with
  // `record`); false (with the problem relayed) when it did not commit, and then none of them
  // is in the database.
  bool Apply(std::string_view records, bool record) {
    std::string error, what;
    std::uint32_t last = applied_;
    std::size_t entries = 0;
    Entry first;
    bool ok = db_.Run("BEGIN IMMEDIATE", error);
    ForEachRecord(records, [&](std::uint32_t seq, std::string_view body, std::string_view) {
      ForEachEntry(body, [&](const Entry& e) {
        if (entries++ == 0) first = e;
        if (!ok) return;
        ok = e.erase ? db_.Delete(e.key, error) : db_.Upsert(e, error);
        if (!ok) what = std::string(e.erase ? "delete key '" : "store key '") + std::string(e.key) + "'";
      });
      last = seq;
    });
    if (ok && record) ok = db_.SetAppliedSeq(last, error);
    if (ok) ok = db_.Run("COMMIT", error);
    if (ok) {
      applied_ = last;
      if (record) recorded_ = last;
      return true;
    }
    if (what.empty()) {
      what = entries != 1  ? std::string("commit a batch of writes")
             : first.erase ? "delete key '" + std::string(first.key) + "'"
                           : "store key '" + std::string(first.key) + "'";
    }
    std::string ignored;
    if (db_.InTransaction()) db_.Run("ROLLBACK", ignored);
    Relay(std::move(what), std::move(error));
    return false;
  }

  // Copies the synced journal into the main file and lets a `Save` waiting for `ticket` (0:
  // none) return, then syncs the main file. With `journalSynced` false nothing is copied (the
  // problem was relayed): the main file only takes what a power loss cannot take back.
  void Fold(std::uint64_t ticket, bool journalSynced) {
    std::string error;
    const bool copied = journalSynced && db_.CopyJournal(error);
    if (journalSynced && !copied) Relay("save", error);
    if (ticket != 0) {
      {
        std::lock_guard<std::mutex> lock(m_);
        saveDone_ = ticket;
        if (copied) foldedSeq_ = applied_;
      }
      saved_.notify_all();
    }
    if (!copied) return;
    // The journal is now written again from its start, in place: its file keeps its size, so
    // that syncing what is written over it later is not a change of the file's size. The
    // first transaction after a full copy does that, once the main file is synced; it writes
    // the journal's new header and syncs it. Made now, that is not in the way of the next
    // batch.
    if (!db_.SyncFile(error) || !db_.SetAppliedSeq(applied_, error)) {
      Relay("save", error);
      return;
    }
    recorded_ = applied_;
  }

  // Hands the first problem of the run to the calling thread, which reports it.
  void Relay(std::string what, std::string error) {
    std::lock_guard<std::mutex> lock(m_);
    RelayLocked(std::move(what), std::move(error));
  }
  void RelayLocked(std::string what, std::string error) {
    if (relayed_) return;
    relayed_ = true;
    problem_ = {std::move(what), std::move(error)};
    hasProblem_.store(true, std::memory_order_release);
  }

  Database& db_;
  const std::filesystem::path pending_;
  bool drained_ = false;   // written by the writer before it ends; read after the join
  std::string frameWork_;  // calling thread only
  std::string work_;       // writer thread only

  std::mutex dbm_;             // guards the database and everything down to `m_`
  std::uint32_t applied_;      // the last record the database holds
  std::uint32_t recorded_;     // the number the database's header holds
  std::string retry_;          // records whose transaction failed, tried again first
  bool journalDirty_ = false;  // transactions since the journal was last synced
  std::uint32_t taken_ = 0;    // the last record, and the end of the file, at `Take`
  std::uint64_t takenEnd_ = 0;

  std::mutex m_;  // guards everything below (`fd_` and `thread_` are set when starting)
  std::condition_variable wake_;
  std::condition_variable saved_;
  int fd_;
  std::thread thread_;
  bool started_ = false;
  bool relayed_ = false;
  std::uint64_t writeAt_ = 0;  // where the next record goes in the file of pending writes
  std::uint32_t nextSeq_;
  std::uint32_t lastAppended_;
  std::uint32_t tried_;      // every record up to this one was tried
  std::uint32_t foldedSeq_;  // the last record the main file held after a save
  std::string queue_;        // records written and not yet taken
  bool foldWanted_ = false;
  std::uint64_t saveWanted_ = 0;
  std::uint64_t saveDone_ = 0;
  bool idle_ = false;
  bool stop_ = false;
  Problem problem_;
  std::atomic<bool> hasProblem_{false};
};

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
      StartWriter();
      return;
    }
    ApplyPendingFile(path_, failed->AppliedSeq(), cache_);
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
      options.unixTime
          ? options.unixTime()
          : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
  std::string moveError;
  std::optional<std::filesystem::path> aside = MoveAside(path_, now, moveError);
  failed.reset();
  cache_ = std::move(salvage.rows);
  const std::string kept = Keys(cache_.size()) + " that could still be read" + Skipped(salvage.skipped);
  if (!aside) {
    Report("PlayerPrefs: preference store " + Quote(path_) + " cannot be opened (" + error.reason +
           ") nor moved aside (" + moveError + "); this run uses the " + kept +
           " and keeps preferences in memory only");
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
  StartWriter();
}

void SqlitePreferenceStore::StartWriter() {
  // The writes a killed run left in the file of pending writes are applied first. The file is
  // opened only now that the database's lock is this run's. A run that ended normally left no
  // such file; the writer thread starts with the first write or save.
  const std::filesystem::path pending = PendingPath(path_);
  const int fd = ::open(pending.c_str(), O_RDWR | O_CLOEXEC);
  const std::uint32_t applied = db_->AppliedSeq();
  std::uint32_t last = applied;
  std::uint64_t writeAt = 0, end = 0;
  std::string leftOver, error;
  if (fd < 0 && errno != ENOENT) {
    WriteFailed("read the file of pending writes " + Quote(pending), std::strerror(errno));
  } else if (fd >= 0) {
    std::string bytes;
    if (!ReadWhole(fd, bytes, error)) {
      WriteFailed("read the file of pending writes " + Quote(pending), error);
      bytes.clear();
    }
    ForEachRecord(bytes, [&](std::uint32_t seq, std::string_view body, std::string_view whole) {
      end += whole.size();
      if (seq != last + 1) return;
      ApplyToCache(body, cache_);
      leftOver.append(whole);
      last = seq;
      // Should they not go in now, the next records go after them (and what follows them, the
      // rest of a record cut short by the kill or older ones, is written over).
      writeAt = end;
    });
  }
  writer_ = std::make_unique<Writer>(*db_, pending, fd, writeAt, applied, last, std::move(leftOver));
  writer_->ApplyLeftOver();
  ReportWriterProblem();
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

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (!writer_) return;
  writer_->Stop();
  ReportWriterProblem();
  writer_->Finish();
  writer_.reset();
  // Then the database closes: its journal is folded into the file.
}

bool SqlitePreferenceStore::IsPersistent() const { return db_ != nullptr; }

void SqlitePreferenceStore::ReportWriterProblem() {
  if (!writer_ || !writer_->HasProblem()) return;
  if (auto problem = writer_->TakeProblem()) WriteFailed(problem->what, problem->error);
}

std::optional<PrefValue> SqlitePreferenceStore::Load(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

void SqlitePreferenceStore::Append(std::string_view key, const PrefValue* value) {
  if (!writer_) return;
  if (inBatch_) {
    AppendEntry(batch_, key, value);
    return;
  }
  entry_.clear();
  AppendEntry(entry_, key, value);
  std::string error;
  if (!writer_->Append(entry_, false, error)) {
    WriteFailed(std::string(value ? "store key '" : "delete key '") + std::string(key) + "'", error);
  }
  ReportWriterProblem();
}

void SqlitePreferenceStore::Store(std::string_view key, const PrefValue& value) {
  Append(key, &value);
  // The value counts for the rest of the run even when the disk refused it.
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
}

void SqlitePreferenceStore::Erase(std::string_view key) {
  Append(key, nullptr);
  auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::LoadAll() const {
  return {cache_.begin(), cache_.end()};
}

void SqlitePreferenceStore::Flush() {
  if (!writer_ || inBatch_) return;
  writer_->Save();
  ReportWriterProblem();
}

void SqlitePreferenceStore::BeginBatch() {
  inBatch_ = true;
  batch_.clear();
}

void SqlitePreferenceStore::EndBatch() {
  inBatch_ = false;
  if (!writer_) return;
  // The batch is one record: a kill keeps all of it or none. It is applied before this
  // returns, with the single writes before it, in one transaction. A batch the file refused
  // keeps none of its writes on disk.
  std::string error;
  if (!batch_.empty() && !writer_->Append(batch_, true, error)) WriteFailed("commit a batch of writes", error);
  ReportWriterProblem();
}

}  // namespace engine
