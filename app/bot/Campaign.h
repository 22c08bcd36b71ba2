#pragma once
// The campaign check, `towtruck --headless --autoplay all`: the driving bot plays every level
// with every truck, each mission in its own worker process (`towtruck --headless --autoplay
// LEVEL --truck TRUCK` on a fresh data directory), a few at a time. Each worker ends its
// output with one result line, which the check reads:
//
//   result level=3 truck=1 outcome=completed seconds=52 crashes=1 stars=2 next=4 scene=Complete_Failed
//
// The table lists the missions in level then truck order, whatever order they finished in.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/bot/Autoplay.h"

namespace app::bot {

struct Mission {
  int level = 1;
  int truck = 0;
};

/// What one worker did.
struct MissionRun {
  Mission mission;
  /// "completed", "failed", "not-finished", "not-played" (the worker's result line), or
  /// "no-result" when the worker ended without one (it could not start, or it died).
  std::string outcome = "no-result";
  int seconds = 0;  // the mission's seconds as the result screen shows them
  int crashes = 0;
  int stars = 0;
  int next = 0;         // the level the data directory holds after the run (CurrentLevel)
  std::string scene;    // the scene the worker ended in
  int exitStatus = -1;  // the worker's exit status; -1 when it was ended by a signal
  int signal = 0;       // the signal that ended it, or 0
  double wallSeconds = 0;
  std::string output;  // everything the worker printed

  bool completed() const { return outcome == "completed" && exitStatus == 0; }
};

struct CampaignOptions {
  /// The towtruck binary the workers run.
  std::filesystem::path binary;
  std::pair<int, int> levels{1, 20};
  std::pair<int, int> trucks{0, 4};
  /// Workers at a time; 0 for one per core.
  int jobs = 0;
  /// Further arguments for every worker (--fps, --seed, --setting, --timeout).
  std::vector<std::string> workerArgs;
};

/// The missions of the levels and trucks (both ranges inclusive), in level then truck order.
std::vector<Mission> CampaignMissions(std::pair<int, int> levels, std::pair<int, int> trucks);

/// Workers at a time for `jobs` (0: one per core, at least one), never more than `missions`.
int CampaignWorkers(int jobs, std::size_t missions);

/// Runs every mission in a worker process, each on its own fresh temporary data directory,
/// and returns them in the order of CampaignMissions. `finished`, when given, hears each run
/// as its worker ends (in the order they end).
std::vector<MissionRun> RunCampaign(const CampaignOptions& options,
                                    const std::function<void(const MissionRun&)>& finished = {});

/// The result line a worker prints last.
std::string ResultLine(int level, int truck, const AutoplayResult& result, const std::string& scene, int next);

/// Reads the last result line in `output` into `run`; false when there is none.
bool ReadResultLine(const std::string& output, MissionRun& run);

/// The table: a header and one row per run (level, truck, result, seconds, crashes, stars,
/// wall time).
std::string CampaignTable(const std::vector<MissionRun>& runs);

/// "100 missions: 99 completed, 1 failed in 3.1 s with 15 workers".
std::string CampaignSummary(const std::vector<MissionRun>& runs, double wallSeconds, int workers);

/// `towtruck --headless --autoplay all`: runs the campaign of `cl`, prints the output of each
/// mission that was not completed, the table and the summary line. Exit status 0 when every
/// mission was completed, 1 otherwise.
int RunCampaignCommand(const CommandLine& cl);

}  // namespace app::bot
