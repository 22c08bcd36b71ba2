// One frame of a running mission with the physics world, the selected truck driving on its
// raycast vehicle (two seconds forwards, two seconds backwards, along its street), beside the same mission with the truck parked on its wheels, with it frozen
// (kinematic), and with no physics world stepping at all (the kinematic model drives). Each
// runs 3000 frames of 1/60 s (50 s of play, inside the level's time). "sim_s_per_s" is
// simulated seconds per wall-clock second; "allocs_per_frame" the global allocations of the
// timed frames in the mission over their number (what is left are the one-off allocations of
// checkpoints passed and objects shown; 0 in steady state).
#include <benchmark/benchmark.h>

#include <string>

#include "app/AppHost.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "game/mission/OrderManager.h"
#include "game/mission/gamePlayScript.h"
#include "game/mission/vehicleManagerScript.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/allocation_counter.h"

namespace {

enum Truck { kDriving = 0, kParked = 1, kFrozen = 2, kNoPhysics = 3 };

void BM_MissionFrameWithPhysics(benchmark::State& state) {
  engine::ResetStatics();
  app::AppOptions o;
  o.scripted = true;
  app::AppHost host(o);
  host.prefs().SetInt(game::keys::CurrentLevel, 1);
  host.prefs().SetInt(game::keys::tutorial, 1);
  host.Start(std::string("GamePlay"));
  host.Frame();
  if (auto* order = host.engine().scenes().FindObjectOfType<game::OrderManager>(true)) order->SkipCall();
  host.Frame();
  if (game::gamePlayScript::instance) game::gamePlayScript::instance->OKObjectiveDialouge();
  for (int i = 0; i < 10; ++i) host.Frame();
  engine::GameObject* truck = game::vehicleManagerScript::selectedCar.Get();
  auto* drive = truck ? truck->GetComponent<vehicle::VehicleController>() : nullptr;
  if (!drive) {
    state.SkipWithError("no truck");
    return;
  }
  drive->readDashboard = false;
  const bool moving = state.range(0) == kDriving || state.range(0) == kNoPhysics;
  if (state.range(0) == kFrozen) truck->GetComponent<engine::Rigidbody>()->isKinematic = true;
  if (state.range(0) == kNoPhysics) host.engine().SetPhysics(nullptr);
  int frame = 0;
  // Counted while the mission runs: the frame that ends it loads the result screen.
  const engine::Scene* mission = host.engine().scenes().activeScene();
  std::size_t allocations = 0, missionFrames = 0;
  {
    testsupport::AllocationCount count;
    for (auto _ : state) {
      if (moving)
        drive->input = (frame++ / 120) % 2 == 0 ? vehicle::Controls{0.6f, 0, 0, 0} : vehicle::Controls{0, 0.6f, 0, 0};
      host.Frame();
      if (mission && host.engine().scenes().activeScene() == mission) {
        ++missionFrames;
        allocations = count.count();
      }
    }
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(missionFrames ? static_cast<double>(allocations) / static_cast<double>(missionFrames) : 0.0);
  state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                     benchmark::Counter::kIsRate);
  state.counters["in_mission"] = host.engine().scenes().activeScene()->name == "GamePlay" ? 1 : 0;
}
BENCHMARK(BM_MissionFrameWithPhysics)
    ->ArgName("driving0_parked1_frozen2_nophysics3")
    ->Arg(kDriving)
    ->Arg(kParked)
    ->Arg(kFrozen)
    ->Arg(kNoPhysics)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
