// Cross-promotion: reading a descriptor of N apps, and a page update choosing one of them
// with every icon cached (split into what runs on the frame and the decode that runs on a
// worker thread). The descriptor and the page run at 100, 1,000 and 10,000 apps: ns_per_app
// shows how each grows with the list (flat: linear).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/DataDirectory.h"
#include "promo/Descriptor.h"
#include "promo/PromoFiles.h"

namespace {

namespace promo = Kestrel::SelfCrossPromo;

std::string DescriptorText(int apps) {
  std::string s = "{\"Version\": 12, \"AppsList-Android\": [";
  for (int i = 0; i < apps; ++i) {
    if (i) s += ",";
    s += "{\"AppTitle\": \"Roadside App " + std::to_string(i) + "\", \"IconUrl\": \"https://promo.example/icons/" +
         std::to_string(i) + ".png\", \"Id\": \"com.roadside.app" + std::to_string(i) + "\"}";
  }
  return s + "], \"AppsList-iOS\": []}";
}

void PerApp(benchmark::State& state, int apps) {
  state.counters["apps"] = static_cast<double>(apps);
  state.counters["ns_per_app"] = benchmark::Counter(
      static_cast<double>(apps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseDescriptor(benchmark::State& state) {
  const int apps = static_cast<int>(state.range(0));
  const std::string text = DescriptorText(apps);
  for (auto _ : state) {
    auto desc = promo::ParseDescriptor<promo::AppItem>(text, promo::ParseAppItem);
    if (!desc || desc->AppsCount != apps) {
      state.SkipWithError("the descriptor was not accepted");
      break;
    }
    benchmark::DoNotOptimize(desc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  PerApp(state, apps);
}
BENCHMARK(BM_ParseDescriptor)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

/// A cached descriptor of `apps` apps with an icon file for each (the scenario data's tile).
struct CachedIcons {
  engine::TemporaryDataDirectory dir;
  std::vector<std::string> paths;
  std::shared_ptr<promo::CrossPromoDescriptor> desc;
  explicit CachedIcons(int apps) {
    desc = promo::ParseDescriptor<promo::AppItem>(DescriptorText(apps), promo::ParseAppItem);
    const std::filesystem::path tile = std::filesystem::path(TT_PROMO_TILE);
    for (int i = 0; i < apps; ++i) {
      paths.push_back((dir.Path() / promo::IndexedName("SelfCrossPromo_", i, ".png")).string());
      std::filesystem::copy_file(tile, paths.back());
    }
  }
};

void BM_PageUpdateOnTheFrame(benchmark::State& state) {
  const int apps = static_cast<int>(state.range(0));
  CachedIcons icons(apps);
  std::mt19937 random(7);
  auto decoded = promo::LoadPNG(icons.paths[0]);
  for (auto _ : state) {
    // Every icon is on disk: the loop only checks the files, then one app is picked and its
    // decoded pixels become the page's sprite.
    int missing = 0;
    for (const std::string& p : icons.paths) missing += !promo::FileExists(p);
    const int pick = std::uniform_int_distribution<int>(0, icons.desc->AppsCount - 1)(random);
    benchmark::DoNotOptimize(icons.desc->Items[static_cast<std::size_t>(pick)].Id);
    auto sprite = promo::SpriteFromTex2d(*decoded);
    benchmark::DoNotOptimize(sprite);
    benchmark::DoNotOptimize(missing);
  }
  PerApp(state, apps);
}
BENCHMARK(BM_PageUpdateOnTheFrame)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

void BM_IconDecodeOnTheWorker(benchmark::State& state) {
  CachedIcons icons(100);
  for (auto _ : state) {
    auto tex = promo::LoadPNG(icons.paths[static_cast<std::size_t>(state.iterations() % 100)]);
    benchmark::DoNotOptimize(tex);
  }
}
BENCHMARK(BM_IconDecodeOnTheWorker)->Unit(benchmark::kMicrosecond);

}  // namespace
