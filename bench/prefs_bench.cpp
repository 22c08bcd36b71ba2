// Preference store costs: one write and one read on the SQLite store (in a temporary data
// directory), with the memory store beside them for the ratio. Reads of the SQLite store are
// served from its in-memory copy of the table; the disk is read only when the store opens,
// which `BM_SqliteOpen` measures.
//
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and compare
// medians.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/SqlitePreferenceStore.h"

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

}  // namespace
