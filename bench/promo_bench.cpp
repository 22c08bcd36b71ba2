// Cross-promotion: reading a descriptor of 100 apps, and a page update choosing one of them
// with every icon cached (split into what runs on the frame and the decode that runs on a
// worker thread).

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

std::string Descriptor100() {
  std::string s = "{\"Version\": 12, \"AppsList-Android\": [";
  for (int i = 0; i < 100; ++i) {
    if (i) s += ",";
    s += "{\"AppTitle\": \"Roadside App " + std::to_string(i) + "\", \"IconUrl\": \"https://promo.example/icons/" +
         std::to_string(i) + ".png\", \"Id\": \"com.roadside.app" + std::to_string(i) + "\"}";
  }
  return s + "], \"AppsList-iOS\": []}";
}

void BM_ParseDescriptor100(benchmark::State& state) {
  const std::string text = Descriptor100();
  for (auto _ : state) {
    auto desc = promo::ParseDescriptor<promo::AppItem>(text, promo::ParseAppItem);
    benchmark::DoNotOptimize(desc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDescriptor100);

/// A cached descriptor of 100 apps with an icon file for each (the scenario data's tile).
struct CachedIcons {
  engine::TemporaryDataDirectory dir;
  std::vector<std::string> paths;
  std::shared_ptr<promo::CrossPromoDescriptor> desc;
  CachedIcons() {
    desc = promo::ParseDescriptor<promo::AppItem>(Descriptor100(), promo::ParseAppItem);
    const std::filesystem::path tile = std::filesystem::path(TT_PROMO_TILE);
    for (int i = 0; i < 100; ++i) {
      paths.push_back((dir.Path() / promo::IndexedName("SelfCrossPromo_", i, ".png")).string());
      std::filesystem::copy_file(tile, paths.back());
    }
  }
};

void BM_PageUpdateOnTheFrame(benchmark::State& state) {
  CachedIcons icons;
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
}
BENCHMARK(BM_PageUpdateOnTheFrame)->Unit(benchmark::kMicrosecond);

void BM_IconDecodeOnTheWorker(benchmark::State& state) {
  CachedIcons icons;
  for (auto _ : state) {
    auto tex = promo::LoadPNG(icons.paths[static_cast<std::size_t>(state.iterations() % 100)]);
    benchmark::DoNotOptimize(tex);
  }
}
BENCHMARK(BM_IconDecodeOnTheWorker)->Unit(benchmark::kMicrosecond);

}  // namespace
