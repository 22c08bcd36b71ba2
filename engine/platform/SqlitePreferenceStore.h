#pragma once
// The real preference store: one SQLite 3 database, "prefs.sqlite", in the persistent data
// directory. Type rules as in PreferenceStore.h.
//
// Durability: every write is its own transaction in a WAL journal and survives the process
// being killed at any moment after the write call returns. `Save` makes everything written so
// far survive a power loss too.
//
// Writes that belong together go in a `Batch` (PreferenceStore.h), which is one transaction:
// a kill in the middle of it keeps none of its writes.
//
// The store never stops the game. Every problem is written to the engine log and to the
// console stream of the options (standard error), naming the file and what was done:
//   - A file that cannot be used (not a database, corrupt, truncated, a directory, a table of
//     a foreign shape, a row that does not decode) is moved aside together with its
//     companions ("-wal", "-shm", "-journal") to "prefs.sqlite.broken-<unix time>". Every row
//     that can still be read from it is kept: the new store starts with those keys, and the
//     log says how many.
//   - A file held by another running copy of the game (or that cannot be opened now for want
//     of memory or disk) is left as it is: moving a file that another process is still
//     writing would lose that process's progress. This run reads the saved values from a copy
//     of the file and keeps its own changes in memory.
//   - A file that cannot be written (read-only file, data directory or medium) is read as it
//     is; this run keeps its changes in memory, and says so once.
//   - When even a new file cannot be made, the store lives in memory for this run.
// A write that fails later (a full disk) is reported once; the value still counts for the
// rest of the run.
//
// While open, the store holds an exclusive lock on the file, so no second process writes it
// behind this one's back; reads are served from an in-memory copy of the table. Open one
// store per file per process: the file locks are the process's own.
// Main thread only.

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
  explicit SqlitePreferenceStore(const std::filesystem::path& dataDirectory,
                                 SqlitePreferenceStoreOptions options = {});
  /// Closes the database; its journal is folded into the file.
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

  void Open(const SqlitePreferenceStoreOptions& options);
  /// One problem: to the log and to the console.
  void Report(const std::string& line) const;
  /// A write that did not reach the disk; only the first one of a run is reported.
  void WriteFailed(const std::string& what, const std::string& error);

  std::filesystem::path path_;
  std::FILE* console_ = nullptr;
  bool writeFailureReported_ = false;
  bool inBatch_ = false;
  bool batchOk_ = false;  // every write of the current batch reached the transaction
  std::unique_ptr<Database> db_;  // null when the store lives in memory
  std::map<std::string, PrefValue, std::less<>> cache_;  // the whole table
};

}  // namespace engine
