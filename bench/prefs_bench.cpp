// Preference store costs: one write and one read on the SQLite store (in a temporary data
// directory), with the memory store beside them for the ratio. Reads of the SQLite store are
// served from its in-memory copy of the table; the disk is read only when the store opens,
// which `BM_SqliteOpen` measures.
//
// The `BM_Frame...` benchmarks time each call on the calling (frame) thread one by one and
// report the spread as counters in microseconds (p50, p99.9, max): a frame is only as good as
// its slowest store call. `BM_CampaignStoreCalls` records every store call the game makes on
// the frame while the driving bot plays the twenty missions one after another on one data
// directory, as a player's campaign does.
//
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and compare
// medians.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/AppHost.h"
#include "app/bot/Autoplay.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/SceneNames.h"

namespace {

using engine::MemoryPreferenceStore;
using engine::PreferenceStore;
using engine::SqlitePreferenceStore;
using engine::TemporaryDataDirectory;

// A store holding about as many keys as a played game: the ones the game writes.
void Fill(PreferenceStore& store) {
  for (int i = 0; i < 40; ++i) store.SetInt("Car" + std::to_string(i) + "Status", i % 2);
  store.SetInt("TotalEarning", 1000);
  store.SetString("LevelCompletion", "LevelCompleted");
  store.SetFloat("Sound", 1.0f);
}

// Durations of single calls, in nanoseconds.
class Spread {
 public:
  void Add(std::chrono::nanoseconds d) { ns_.push_back(d.count()); }
  template <typename F>
  void Time(F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    Add(std::chrono::steady_clock::now() - start);
  }
  std::size_t Count() const { return ns_.size(); }
  /// The `q` quantile (0..1) in microseconds; 0 without samples.
  double Quantile(double q) {
    if (ns_.empty()) return 0;
    std::sort(ns_.begin(), ns_.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(ns_.size() - 1) + 0.5);
    return static_cast<double>(ns_[std::min(at, ns_.size() - 1)]) / 1000.0;
  }
  /// `<prefix>p50_us`, `<prefix>p999_us` and `<prefix>max_us`.
  void Report(benchmark::State& state, const std::string& prefix) {
    state.counters[prefix + "p50_us"] = Quantile(0.5);
    state.counters[prefix + "p999_us"] = Quantile(0.999);
    state.counters[prefix + "max_us"] = Quantile(1.0);
  }

 private:
  std::vector<std::int64_t> ns_;
};

void SetIntLoop(benchmark::State& state, PreferenceStore& store) {
  Fill(store);
  int value = 0;
  for (auto _ : state) store.SetInt("TotalEarning", ++value);
}

void GetIntLoop(benchmark::State& state, PreferenceStore& store) {
  Fill(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("TotalEarning"));
}

void SetStringLoop(benchmark::State& state, PreferenceStore& store) {
  Fill(store);
  bool flip = false;
  for (auto _ : state) store.SetString("LevelCompletion", (flip = !flip) ? "LevelFailed" : "LevelCompleted");
}

void BM_SqliteSetInt(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  SetIntLoop(state, store);
}
BENCHMARK(BM_SqliteSetInt);

void BM_MemorySetInt(benchmark::State& state) {
  MemoryPreferenceStore store;
  SetIntLoop(state, store);
}
BENCHMARK(BM_MemorySetInt);

void BM_SqliteGetInt(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  GetIntLoop(state, store);
}
BENCHMARK(BM_SqliteGetInt);

void BM_MemoryGetInt(benchmark::State& state) {
  MemoryPreferenceStore store;
  GetIntLoop(state, store);
}
BENCHMARK(BM_MemoryGetInt);

void BM_SqliteSetString(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  SetStringLoop(state, store);
}
BENCHMARK(BM_SqliteSetString);

void BM_MemorySetString(benchmark::State& state) {
  MemoryPreferenceStore store;
  SetStringLoop(state, store);
}
BENCHMARK(BM_MemorySetString);

// Opening a store of 43 keys: the one time the SQLite store reads the disk (integrity check
// and the table into memory).
void BM_SqliteOpen(benchmark::State& state) {
  TemporaryDataDirectory dir;
  {
    SqlitePreferenceStore store(dir.Path());
    Fill(store);
  }
  for (auto _ : state) {
    SqlitePreferenceStore store(dir.Path());
    benchmark::DoNotOptimize(store.GetInt("TotalEarning"));
  }
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond);

// Save after one write: a checkpoint, which syncs the journal and the file.
void BM_SqliteSaveAfterWrite(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  Fill(store);
  int value = 0;
  for (auto _ : state) {
    store.SetInt("TotalEarning", ++value);
    store.Save();
  }
}
BENCHMARK(BM_SqliteSaveAfterWrite)->Unit(benchmark::kMicrosecond);

// One write at a time on the frame: each SetInt timed by itself.
void BM_FrameSetInt(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  Fill(store);
  Spread set;
  int value = 0;
  for (auto _ : state) set.Time([&] { store.SetInt("TotalEarning", ++value); });
  set.Report(state, "");
}
BENCHMARK(BM_FrameSetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A mission's result as the game writes it: six writes in one batch, the batch timed whole.
void BM_FrameResultBatch(benchmark::State& state) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  Fill(store);
  Spread batch;
  int value = 0;
  for (auto _ : state) {
    batch.Time([&] {
      PreferenceStore::Batch result(store);
      ++value;
      store.SetInt("totalLevels", value % 20);
      store.SetInt("CurrentLevel", value % 20);
      store.SetInt("TimerLeft", value % 90);
      store.SetString("LevelCompletion", value % 2 ? "LevelCompleted" : "LevelFailed");
      store.SetInt("LevelEarning", 500);
      store.SetInt("TotalEarning", value);
    });
  }
  batch.Report(state, "");
}
BENCHMARK(BM_FrameResultBatch)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// A write and a save, each timed by itself on the frame (counters set_ and save_), with
// `pause` untimed after each.
void TimeWriteThenSave(benchmark::State& state, std::chrono::milliseconds pause) {
  TemporaryDataDirectory dir;
  SqlitePreferenceStore store(dir.Path());
  Fill(store);
  Spread set, save;
  int value = 0;
  for (auto _ : state) {
    set.Time([&] { store.SetInt("TotalEarning", ++value); });
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    save.Time([&] { store.Save(); });
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  set.Report(state, "set_");
  save.Report(state, "save_");
}

// A save right after its write.
void BM_FrameSaveAfterWrite(benchmark::State& state) { TimeWriteThenSave(state, std::chrono::milliseconds(0)); }
BENCHMARK(BM_FrameSaveAfterWrite)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A write, and a save a few milliseconds later, as the game saves at moments such as sign-in
// or quit, well after its writes: what a save costs when the store is not still busy with the
// writes before it. The pauses are not timed.
void BM_FrameSaveAfterWriteSpaced(benchmark::State& state) { TimeWriteThenSave(state, std::chrono::milliseconds(5)); }
BENCHMARK(BM_FrameSaveAfterWriteSpaced)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Every store call on the frame while the bot plays missions 1 to 20 in turn on one data
// directory (a host per mission, as the game starts once per mission here). Counters: the
// number of calls of each kind, and the spread of all calls, of writes (with batches) and of
// saves. The time is that of the whole campaign.
void BM_CampaignStoreCalls(benchmark::State& state) {
  for (auto _ : state) {
    TemporaryDataDirectory dir;
    Spread all, writes, saves;
    double reads = 0;
    int completed = 0;
    for (int level = 1; level <= game::keys::kLevelCount; ++level) {
      app::AppOptions o;
      o.scripted = true;
      o.dataDir = dir.Path();
      app::AppHost host(o);
      host.prefs().SetInt(game::keys::CurrentLevel, level);
      if (host.prefs().GetInt(game::keys::totalLevels, 0) < level) host.prefs().SetInt(game::keys::totalLevels, level);
      host.prefs().ObserveCalls([&](engine::PrefCall call, std::chrono::nanoseconds d) {
        all.Add(d);
        if (call == engine::PrefCall::Write || call == engine::PrefCall::Batch) writes.Add(d);
        if (call == engine::PrefCall::Save) saves.Add(d);
        if (call == engine::PrefCall::Read) ++reads;
      });
      if (!host.Start(std::string(game::scene_names::GamePlay))) {
        state.SkipWithError("cannot start the mission scene");
        return;
      }
      const app::bot::AutoplayResult r = app::bot::Autoplay(host, 900.0, [](const std::string&) {});
      if (r.completed) ++completed;
      host.Quit();
      host.prefs().ObserveCalls({});
    }
    state.counters["missions_completed"] = completed;
    state.counters["calls"] = static_cast<double>(all.Count());
    state.counters["reads"] = reads;
    state.counters["writes"] = static_cast<double>(writes.Count());
    state.counters["saves"] = static_cast<double>(saves.Count());
    all.Report(state, "all_");
    writes.Report(state, "write_");
    saves.Report(state, "save_");
  }
}
BENCHMARK(BM_CampaignStoreCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
