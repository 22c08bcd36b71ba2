#pragma once
// The real preference store: one SQLite 3 database, "prefs.sqlite", in the persistent data
// directory. Type rules as in PreferenceStore.h.
//
// Durability: every write is its own transaction in a WAL journal and survives the process
// being killed at any moment after the write call returns. `Save` makes everything written so
// far survive a power loss too.
//
// The store never stops the game. A file that cannot be used (not a database, corrupt,
// truncated, a directory, a table of a foreign shape) is moved aside together with its
// companions ("-wal", "-shm", "-journal") to "prefs.sqlite.broken-<unix time>", an error is
// logged and a new, empty store takes its place. When the file is held by another running
// copy of the game (or the machine is out of memory or disk), the file is left as it is and
// this run uses a store in memory, again with an error line: moving a file that another
// process is still writing would lose that process's progress. When even the new file cannot
// be made, the store lives in memory for this run.
//
// While open, the store holds an exclusive lock on the file, so no second process writes it
// behind this one's back; reads are served from an in-memory copy of the table.
// Main thread only.

#include <chrono>
#include <cstdint>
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

  /// False when this run fell back to a store in memory (nothing will be kept).
  bool IsPersistent() const;
  /// dataDirectory/prefs.sqlite, whether or not it is in use.
  const std::filesystem::path& FilePath() const { return path_; }

 protected:
  std::optional<PrefValue> Load(std::string_view key) const override;
  void Store(std::string_view key, const PrefValue& value) override;
  void Erase(std::string_view key) override;
  std::vector<std::pair<std::string, PrefValue>> LoadAll() const override;
  void Flush() override;

 private:
  class Database;

  std::filesystem::path path_;
  std::unique_ptr<Database> db_;  // null when the store lives in memory
  std::map<std::string, PrefValue, std::less<>> cache_;  // the whole table
};

}  // namespace engine
