/*
 * Records named events as JSON lines, appended to a file by a background thread. CustomEvent
 * stamps and formats each record on the caller's thread and queues it; Run takes the whole queue
 * as one batch and writes it with the mutex released. Two counters, events queued and events
 * handled, tell the writer when to wake and Flush when to return. The writer never logs: it leaves
 * its problems for Poll, which logs them on the thread that calls it. Begin must come before any
 * event, and End lets the writer attempt what is queued before joining it.
 */
#include "engine/platform/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

double WallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// True when the file exists, is not empty and its last byte is not a line break: a write was
// torn (a crash, a full disk), so the next record must start on a line of its own.
bool EndsInsideLine(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;  // none yet, or a device
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  in.seekg(size - 1);
  // Starting from a line break means a failed read counts as a complete line.
  char last = '\n';
  in.get(last);
  return last != '\n';
}

}  // namespace

Analytics::Analytics(std::function<double()> clock) : clock_(clock ? std::move(clock) : WallClock) {}

// Joining is required here: destroying a std::thread that is still joinable terminates the
// program.
Analytics::~Analytics() { End(); }

void Analytics::Begin(const std::filesystem::path& dataDir) {
  End();
  initialized_ = true;
  // Without a directory there is no writer, yet events are still accepted and added to `sent_`.
  if (dataDir.empty()) return;
  // The writer reads this path without the lock, so it may change only while no writer runs, which
  // the End call above ensures.
  file_ = dataDir / kFileName;
  {
    std::lock_guard lock(mutex_);
    // An earlier End leaves this true, and a new writer would then quit as soon as it found the
    // queue empty.
    stop_ = false;
    failing_ = false;
  }
  writer_ = std::thread([this] { Run(); });
}

void Analytics::End() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
  initialized_ = false;
  // After the join, so that problems from the final write are logged too.
  Poll();
}

Analytics::Result Analytics::CustomEvent(std::string_view name) {
  if (!initialized_) return Result::NotInitialized;
  if (name.empty()) {
    log().Error(kEmptyNameError);
    return Result::EmptyName;
  }
  sent_.emplace_back(name);
  if (!writer_.joinable()) return Result::Sent;
  nlohmann::json record = {{"time", clock_()}, {"name", std::string(name)}};
  // Invalid UTF-8 in a name is replaced, never thrown.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueued) {
      // A full queue gives up its oldest event to make room for the newest.
      queue_.erase(queue_.begin());
      ++dropped_;
    }
    queue_.push_back(std::move(line));
    // Dropped events stay counted, so the number only grows and a waiting Flush still reaches its
    // target.
    ++queuedSeq_;
  }
  wake_.notify_one();
  return Result::Sent;
}

// Waits until every event queued before the call has been attempted, not necessarily written: a
// failed write counts as handled. Later events do not lengthen the wait.
void Analytics::Flush() {
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  const unsigned long long target = queuedSeq_;
  wake_.notify_one();
  handled_.wait(lock, [&] { return handledSeq_ >= target; });
}

void Analytics::Poll() {
  std::vector<std::string> problems;
  std::size_t dropped = 0;
  {
    // The lists are taken under the lock but logged after it, so logging does not hold up the
    // writer.
    std::lock_guard lock(mutex_);
    problems.swap(problems_);
    dropped = dropped_;
    dropped_ = 0;
  }
  for (const std::string& p : problems) log().Error(p);
  if (dropped > 0) {
    log().Error("Analytics: " + std::to_string(dropped) + " events dropped while " + file_.string() +
                " could not be written");
  }
}

void Analytics::Report(std::string line) {
  // Called with the mutex held; one line per failing episode.
  if (failing_) return;
  failing_ = true;
  problems_.push_back(std::move(line));
}

void Analytics::Run() {
  std::FILE* out = nullptr;
  bool checkedEnd = false;
  std::unique_lock lock(mutex_);
  while (true) {
    // A batch kept after a failure is already counted as handled, so it does not wake the loop by
    // itself; otherwise a full disk would make it spin.
    wake_.wait(lock, [&] { return stop_ || queuedSeq_ > handledSeq_; });
    if (queue_.empty()) {
      handledSeq_ = queuedSeq_;
      handled_.notify_all();
      if (stop_) break;
      continue;
    }
    std::vector<std::string> batch;
    batch.swap(queue_);
    // Read together with the swap, so it covers exactly the events taken so far and none that
    // arrive during the write.
    const unsigned long long seq = queuedSeq_;
    lock.unlock();

    std::string problem;
    if (!out) {
      // Must be checked before this batch adds anything. A torn last line then gets its line break
      // first and spoils only itself.
      const bool torn = !checkedEnd && EndsInsideLine(file_);
      checkedEnd = true;
      out = std::fopen(file_.string().c_str(), "ab");
      if (!out) {
        problem = "Analytics: cannot write " + file_.string() + ": " + std::strerror(errno);
      } else if (torn) {
        std::fputc('\n', out);
      }
    }
    if (out) {
      for (const std::string& line : batch) {
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) break;
      }
      // Flushing each batch brings out errors that buffering would hide, and also catches a short
      // write from the loop above.
      if (std::fflush(out) != 0 || std::ferror(out)) {
        problem = "Analytics: cannot write " + file_.string() + ": " + std::strerror(errno);
        std::fclose(out);
        out = nullptr;
        // The failed write may have stopped inside a line, so the next open has to look at the
        // file's end again.
        checkedEnd = false;
      }
    }

    lock.lock();
    const bool failed = !problem.empty();
    if (!failed) {
      failing_ = false;
    } else {
      Report(std::move(problem));
      // Kept for the next attempt (the next event or flush), oldest first, within the bound.
      batch.insert(batch.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      if (batch.size() > kMaxQueued) {
        const std::size_t extra = batch.size() - kMaxQueued;
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(extra));
        // If the bound is already filled by the batch and 3 events arrived meanwhile, the 3 oldest
        // are removed and counted for Poll.
        dropped_ += extra;
      }
      queue_.swap(batch);
    }
    handledSeq_ = seq;
    handled_.notify_all();
    // On stop, events that arrived during a successful write get another round, but a failure ends
    // the loop so that End cannot hang on an unwritable file.
    if (stop_ && (queue_.empty() || failed)) break;
  }
  handledSeq_ = queuedSeq_;
  handled_.notify_all();
  lock.unlock();
  if (out) std::fclose(out);
}

Analytics* Analytics::Of(const Engine& engine) { return Platform::Of(engine).analytics; }

// A damaged line is counted and skipped, so the records around it survive. `opened` tells a file
// that could not be opened from an empty one.
AnalyticsFile ReadAnalyticsFile(const std::filesystem::path& file) {
  AnalyticsFile result;
  std::ifstream in(file, std::ios::binary);
  if (!in) return result;
  result.opened = true;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // With exceptions off, bad JSON comes back as a discarded value. The object and key checks
    // must precede the lookups, which would throw on other types.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("time") || !j.contains("name") || !j["time"].is_number() ||
        !j["name"].is_string()) {
      ++result.unreadableLines;
      continue;
    }
    result.records.push_back({j["time"].get<double>(), j["name"].get<std::string>()});
  }
  return result;
}

}  // namespace engine
