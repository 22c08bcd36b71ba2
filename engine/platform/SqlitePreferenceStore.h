#pragma once
// The real preference store: one SQLite 3 database, "prefs.sqlite", in the persistent data
// directory. Type rules as in PreferenceStore.h.
//
// Durability. A write returns once it is in the file of pending writes beside the database,
// "prefs.sqlite-pending" (one write call into the kernel's cache; no disk sync). Single
// writes then wait in memory; they go into the database (WAL journal) in one transaction with
// the next batch, at the next save or close, or once many have gathered. So:
//   - a process killed or crashing at any moment (SIGKILL included) keeps every write and
//     batch whose call returned: the next run applies what the file of pending writes holds
//     beyond the database;
//   - a power loss or an OS crash keeps everything up to the last `Save` that returned; the
//     file rolls back cleanly to a state it had, never corrupt.
// The end of a batch applies it, with the single writes before it, on the calling thread (no
// disk sync). Everything that waits for the disk is done by the store's writer thread: `Save`
// hands over to it and returns once the synced journal holds every write so far and they are
// copied into the main file; the main file's own sync follows on the writer thread. Closing
// the store applies what is pending, syncs it, joins the writer and removes the file of
// pending writes. No call syncs the disk on the calling thread.
//
// Writes that belong together go in a `Batch` (PreferenceStore.h): when it ends it is written
// as one record and applied in one transaction, so a kill keeps all of its writes or none.
//
// The store never stops the game. Every problem is written to the engine log and to the
// console stream of the options (standard error), naming the file and what was done:
//   - A file that cannot be used (not a database, corrupt, truncated, a directory, a table of
//     a foreign shape, a row that does not decode) is moved aside together with its
//     companions ("-wal", "-shm", "-journal", "-pending") to "prefs.sqlite.broken-<unix
//     time>". Every row that can still be read from it, and every pending write beside it, is
//     kept: the new store starts with those keys, and the log says how many.
//   - A file held by another running copy of the game (or that cannot be opened now for want
//     of memory or disk) is left as it is: moving a file that another process is still
//     writing would lose that process's progress. This run reads the saved values from a copy
//     of the file and keeps its own changes in memory.
//   - A file that cannot be written (read-only file, data directory or medium) is read as it
//     is; this run keeps its changes in memory, and says so once.
//   - When even a new file cannot be made, the store lives in memory for this run.
// A write that fails later (a full disk) is reported once; the value still counts for the
// rest of the run. A problem of the writer thread is reported by the next call that writes or
// saves (or by the destructor), on the calling thread, in the same words. A transaction that
// fails keeps its writes pending: the writer tries them again with the next ones.
//
// While open, the store holds an exclusive lock on the file, so no second process writes it
// behind this one's back; reads are served from an in-memory copy of the table. Open one
// store per file per process: the file locks are the process's own.
// Calls are main thread only. The database is used by the calling thread (at the end of a
// batch) and by the writer thread, one at a time.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/PreferenceStore.h"

namespace engine {

struct SqlitePreferenceStoreOptions {
  /// How long opening waits for another process to release the file before this run falls
  /// back to a store in memory.
  std::chrono::milliseconds busyTimeout{200};
  /// Seconds since the Unix epoch, used in the name of a file moved aside. Empty: the
  /// system clock.
  std::function<std::int64_t()> unixTime;
  /// Where store problems are written besides the engine log; nullptr for nowhere.
  std::FILE* console = stderr;
};

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// The store's file name inside the data directory.
  static constexpr const char* kFileName = "prefs.sqlite";

  /// Opens or creates `dataDirectory`/prefs.sqlite (the directory must exist). Never throws
  /// for a bad file; see the top of this header. May block up to `options.busyTimeout`.
  explicit SqlitePreferenceStore(const std::filesystem::path& dataDirectory, SqlitePreferenceStoreOptions options = {});
  /// Applies and syncs the pending writes, joins the writer thread and closes the database; its
  /// journal is folded into the file.
  ~SqlitePreferenceStore() override;

  /// False when this run keeps its writes in memory only (the file could not be opened for
  /// writing; see the top of this header).
  bool IsPersistent() const;
  /// dataDirectory/prefs.sqlite, whether or not it is in use.
  const std::filesystem::path& FilePath() const { return path_; }

 protected:
  std::optional<PrefValue> Load(std::string_view key) const override;
  void Store(std::string_view key, const PrefValue& value) override;
  void Erase(std::string_view key) override;
  std::vector<std::pair<std::string, PrefValue>> LoadAll() const override;
  void Flush() override;
  void BeginBatch() override;
  void EndBatch() override;

 private:
  class Database;
  class Writer;

  void Open(const SqlitePreferenceStoreOptions& options);
  /// Applies the pending writes a killed run left and starts the writer thread on `db_`.
  void StartWriter();
  /// Hands one write (`value` null: an erase) to the writer, or to the open batch.
  void Append(std::string_view key, const PrefValue* value);
  /// Reports the writer thread's problem, when it has one.
  void ReportWriterProblem();
  /// One problem: to the log and to the console.
  void Report(const std::string& line) const;
  /// A write that did not reach the disk; only the first one of a run is reported.
  void WriteFailed(const std::string& what, const std::string& error);

  std::filesystem::path path_;
  std::FILE* console_ = nullptr;
  bool writeFailureReported_ = false;
  bool inBatch_ = false;
  std::string batch_;                                    // the entries of the open batch
  std::string entry_;                                    // the entry of one write, reused
  std::unique_ptr<Database> db_;                         // null when the store lives in memory
  std::unique_ptr<Writer> writer_;                       // while `db_` is open
  std::map<std::string, PrefValue, std::less<>> cache_;  // the whole table
};

}  // namespace engine
