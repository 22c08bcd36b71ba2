// One placement request on the simulated networks: walking all four networks when none
// fills, and showing on the first. Both run on the main thread inside a frame, so each must
// cost a small part of one.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "ads/AdsLoader.h"
#include "app/AppHost.h"
#include "engine/core/Statics.h"

namespace {

std::unique_ptr<app::AppHost> PhoneHost(bool fills) {
  engine::ResetStatics();
  app::AppOptions o;
  o.platform = engine::Device::Platform::Android;
  auto host = std::make_unique<app::AppHost>(o);
  for (int network = 0; network < adsdk::kNetworks; ++network) {
    host->adSdk().SetFill(static_cast<adsdk::Network>(network), adsdk::Kind::Interstitial, fills);
  }
  host->Start(std::string("Main"));
  host->Frame();
  host->Frame();
  return host;
}

void BM_PlacementWalksFourNetworksWithoutFill(benchmark::State& state) {
  auto host = PhoneHost(false);
  game::AdsLoader& ads = *game::AdsLoader::instance;
  int n = 0;
  for (auto _ : state) {
    ads.Pause_HomeAds();
    host->adSdk().DeliveryPoint();  // the failed loads it asked for answer here
    if (++n % 1024 == 0) host->engine().logger().Clear();
  }
  state.counters["asked"] = benchmark::Counter(static_cast<double>(host->adSdk().showRequestLog().size()),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlacementWalksFourNetworksWithoutFill)->Unit(benchmark::kMicrosecond);

void BM_PlacementShowsOnTheFirstNetwork(benchmark::State& state) {
  auto host = PhoneHost(true);
  game::AdsLoader& ads = *game::AdsLoader::instance;
  for (auto _ : state) {
    ads.Pause_HomeAds();  // every network fills: the first of the counter's order shows
    host->adSdk().DeliveryPoint();
    state.PauseTiming();
    host->adSdk().ClosePanel();
    host->Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlacementShowsOnTheFirstNetwork)->Unit(benchmark::kMicrosecond);

}  // namespace
