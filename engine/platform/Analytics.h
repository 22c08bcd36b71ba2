#pragma once
// The analytics service: custom events by name, with no parameters. Each accepted event is
// recorded as one JSON line {"time": seconds since 1970 (UTC), "name": "..."} in the file
// "analytics.jsonl" of the data directory. The file is written by a writer thread of its
// own, so a send never waits on the disk: a slow, full or unwritable disk costs the game a
// log line ("Analytics: cannot write ..."), never a frame. Lines the writer cannot take are
// kept in memory up to `kMaxQueued`; beyond that the oldest are dropped and counted.
//
// Rules of the service:
//   - before `Begin` (and after `End`) nothing is sent: the event is dropped, result
//     `NotInitialized`;
//   - an empty name is refused with the error line `kEmptyNameError`, result `EmptyName`.
// Sends run on the main thread; the app host owns the one service of a run.

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Engine;

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  /// The standard game-start event.
  static constexpr const char* kGameStart = "game_start";
  /// The service's own error for an event without a name.
  static constexpr const char* kEmptyNameError = "Analytics: an event needs a name; the empty name was refused";
  static constexpr std::size_t kMaxQueued = 10000;

  enum class Result { Sent, NotInitialized, EmptyName };

  /// `clock` gives the time written with each event (seconds since 1970); the wall clock when
  /// empty.
  explicit Analytics(std::function<double()> clock = {});
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Initialises the service: events from now on go to `dataDir`/analytics.jsonl (an empty
  /// path: they are accepted and kept in `sent` only).
  void Begin(const std::filesystem::path& dataDir);
  /// Writes what is queued and stops the writer; later sends are dropped until `Begin`.
  void End();
  bool initialized() const { return initialized_; }

  /// One custom event named `name`.
  Result CustomEvent(std::string_view name);
  /// The standard game-start event.
  Result GameStart() { return CustomEvent(kGameStart); }

  /// Every name accepted since the service was made, across `Begin`/`End`.
  const std::vector<std::string>& sent() const { return sent_; }
  /// The file events go to (empty before the first `Begin` with a directory).
  const std::filesystem::path& file() const { return file_; }
  /// Waits until the writer has handled everything queued so far (tests, checks, quit).
  void Flush();
  /// Main thread, once per frame: writes the writer's problems since the last call to the
  /// engine log (one line per problem, not one per event).
  void Poll();

  /// The service installed with the platform, or nullptr.
  static Analytics* Of(const Engine& engine);

 private:
  void Run();
  void Report(std::string line);

  std::function<double()> clock_;
  bool initialized_ = false;
  std::filesystem::path file_;
  std::vector<std::string> sent_;

  std::mutex mutex_;
  std::condition_variable wake_, handled_;
  std::vector<std::string> queue_;
  std::vector<std::string> problems_;
  std::size_t dropped_ = 0;
  unsigned long long queuedSeq_ = 0, handledSeq_ = 0;
  bool failing_ = false;
  bool stop_ = false;
  std::thread writer_;
};

/// One recorded event of an analytics file.
struct AnalyticsRecord {
  double time = 0;
  std::string name;
};

struct AnalyticsFile {
  bool opened = false;  // false: no such file, or it cannot be read
  std::vector<AnalyticsRecord> records;
  int unreadableLines = 0;  // lines that are not a record (a torn write, a foreign edit)
};

/// Reads an analytics file; a line that is not an object with a number "time" and a string
/// "name" is counted and skipped.
AnalyticsFile ReadAnalyticsFile(const std::filesystem::path& file);

}  // namespace engine
