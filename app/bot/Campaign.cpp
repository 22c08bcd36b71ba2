/*
 * Runs a grid of missions as separate processes of this same binary and gathers their results on
 * one thread. RunCampaign keeps a pool of workers: Spawn starts one with its output on a pipe,
 * poll waits for output, and Drain collects it, reaps the process at the end and parses the result
 * line. Each run has a slot fixed by its mission, so the order in which workers end does not
 * matter. ResultLine writes in the worker what ReadResultLine reads here, so the two must change
 * together.
 */
#include "app/bot/Campaign.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/DataDirectory.h"
#include "scenes/mission/WorldKitTrucks.h"

extern char** environ;

namespace app::bot {

namespace {

using Clock = std::chrono::steady_clock;

// The words hold no spaces, because ReadResultLine splits the line at white space. Completed is
// tested before left, since a completed mission has left its scene too.
const char* Outcome(const AutoplayResult& r) {
  if (r.completed) return "completed";
  if (r.gaveUp) return "not-played";
  if (r.left) return "failed";
  return "not-finished";
}

/// One worker on its way.
struct Worker {
  std::size_t index = 0;  // into the missions
  pid_t pid = -1;
  int fd = -1;  // the read end of its output
  Clock::time_point began;
  // Held until the process has been waited for, so the worker keeps its directory for its whole
  // life.
  std::unique_ptr<engine::TemporaryDataDirectory> dir;
  std::string output;
};

/// Starts the worker of `mission`; false (with the reason in `run.output`) when it cannot.
bool Spawn(const CampaignOptions& o, const Mission& mission, Worker& w, MissionRun& run) {
  try {
    w.dir = std::make_unique<engine::TemporaryDataDirectory>();
  } catch (const std::exception& e) {
    run.output = std::string("cannot make a data directory: ") + e.what() + "\n";
    return false;
  }
  std::vector<std::string> args = {o.binary.string(), "--headless",
                                   "--autoplay",      std::to_string(mission.level),
                                   "--truck",         std::to_string(mission.truck),
                                   "--data-dir",      w.dir->Path().string()};
  args.insert(args.end(), o.workerArgs.begin(), o.workerArgs.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until posix_spawn
  // has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec shuts the original pipe ends in the worker; the copies made by dup2 lack the
  // flag, so its standard output and error stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    run.output = std::string("cannot make a pipe: ") + std::strerror(errno) + "\n";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  pid_t pid = -1;
  // Returns the error number itself instead of setting errno, hence the strerror of `err` below.
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end: while it is open, the pipe never reports its end and Drain
  // would never finish the worker.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    run.output = "cannot start " + args[0] + ": " + std::strerror(err) + "\n";
    return false;
  }
  w.pid = pid;
  w.fd = fds[0];
  w.began = Clock::now();
  return true;
}

/// Reads what `w` printed; at the end of its output, waits for it and fills `run`. True when
/// the worker has ended.
bool Drain(Worker& w, MissionRun& run) {
  char buf[4096];
  // One read per call keeps a talkative worker from holding up the others. An output of 10000
  // bytes takes at least three reads, and a further one that returns 0 marks the end.
  const ssize_t n = read(w.fd, buf, sizeof buf);
  if (n > 0) {
    w.output.append(buf, static_cast<std::size_t>(n));
    return false;
  }
  // An interrupted or empty read is no end; the worker stays active for the next poll.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  close(w.fd);
  w.fd = -1;
  int status = 0;
  // The end of the output can come shortly before the exit, so this blocks until the process is
  // reaped, and retries when a signal interrupts it.
  while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - w.began).count();
  run.output = std::move(w.output);
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  // The return value is not needed: without a readable line the outcome keeps its "no-result".
  ReadResultLine(run.output, run);
  w.dir.reset();
  return true;
}

}  // namespace

std::vector<Mission> CampaignMissions(std::pair<int, int> levels, std::pair<int, int> trucks) {
  std::vector<Mission> missions;
  // Levels 1-2 with trucks 0-1 give (1,0), (1,1), (2,0), (2,1). A range whose first exceeds its
  // last gives no missions.
  for (int level = levels.first; level <= levels.second; ++level) {
    for (int truck = trucks.first; truck <= trucks.second; ++truck) missions.push_back({level, truck});
  }
  return missions;
}

int CampaignWorkers(int jobs, std::size_t missions) {
  int workers = jobs > 0 ? jobs : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown. With 8 cores and 3 missions the
  // result is 3.
  workers = std::max(workers, 1);
  if (missions > 0 && static_cast<std::size_t>(workers) > missions) workers = static_cast<int>(missions);
  return workers;
}

std::vector<MissionRun> RunCampaign(const CampaignOptions& o, const std::function<void(const MissionRun&)>& finished) {
  const std::vector<Mission> missions = CampaignMissions(o.levels, o.trucks);
  // Sized once, with the same indices as `missions`; a worker's `index` finds its slot here.
  std::vector<MissionRun> runs(missions.size());
  for (std::size_t i = 0; i < missions.size(); ++i) runs[i].mission = missions[i];
  const std::size_t workers = static_cast<std::size_t>(CampaignWorkers(o.jobs, missions.size()));

  std::vector<Worker> active;
  std::size_t next = 0;
  while (next < missions.size() || !active.empty()) {
    while (active.size() < workers && next < missions.size()) {
      Worker w;
      // The mission is taken before the start is tried, so one that cannot start is reported once
      // and not retried.
      w.index = next++;
      if (Spawn(o, missions[w.index], w, runs[w.index])) {
        active.push_back(std::move(w));
      } else if (finished) {
        finished(runs[w.index]);
      }
    }
    // Reached when the last starts failed and nothing is running. Polling no descriptors without a
    // time-out would block.
    if (active.empty()) continue;
    std::vector<pollfd> fds;
    // Rebuilt each round so that `fds[i]` belongs to `active[i]`.
    for (auto& w : active) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Goes backwards because erasing an entry shifts only those after it, which are already
    // handled; the lower indices still match `fds`.
    for (std::size_t i = active.size(); i-- > 0;) {
      // Any event counts, not just POLLIN: a worker that closes its output with nothing left to
      // read may raise only POLLHUP.
      if (fds[i].revents == 0) continue;
      if (Drain(active[i], runs[active[i].index])) {
        // Called before the erase, which would make `active[i]` another worker or none.
        if (finished) finished(runs[active[i].index]);
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  return runs;
}

std::string ResultLine(int level, int truck, const AutoplayResult& r, const std::string& scene, int next) {
  char line[256];
  std::snprintf(line, sizeof line,
                "result level=%d truck=%d outcome=%s seconds=%d crashes=%d stars=%d next=%d scene=%s", level, truck,
                Outcome(r), r.seconds, r.crashes, r.stars, next, scene.c_str());
  return line;
}

bool ReadResultLine(const std::string& output, MissionRun& run) {
  const std::size_t at = output.rfind("result level=");
  // The match must begin a line; the same text in the middle of one is refused.
  if (at == std::string::npos || (at > 0 && output[at - 1] != '\n')) return false;
  const std::size_t end = output.find('\n', at);
  std::istringstream in(output.substr(at, end == std::string::npos ? std::string::npos : end - at));
  std::string word;
  in >> word;  // "result"
  // Fields go into a copy, so a malformed line leaves `run` as it was.
  MissionRun read = run;
  int fields = 0;
  while (in >> word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    // stoi throws on text that is no number or does not fit an int, and that rejects the whole
    // line.
    try {
      if (key == "outcome")
        read.outcome = value;
      else if (key == "scene")
        read.scene = value;
      else if (key == "seconds")
        read.seconds = std::stoi(value);
      else if (key == "crashes")
        read.crashes = std::stoi(value);
      else if (key == "stars")
        read.stars = std::stoi(value);
      else if (key == "next")
        read.next = std::stoi(value);
      else if (key != "level" && key != "truck")
        continue;
      // Unknown keys skip this count, so a line may gain fields without breaking the reader. Level
      // and truck count but are not stored, as the slot already knows its mission.
      ++fields;
    } catch (const std::exception&) {
      return false;
    }
  }
  if (fields < 6) return false;
  const auto keep = run.mission;
  run = read;
  run.mission = keep;
  return true;
}

std::string CampaignTable(const std::vector<MissionRun>& runs) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%-5s  %-17s  %-14s  %7s  %7s  %5s  %9s\n", "level", "truck", "result", "seconds",
                "crashes", "stars", "wall time");
  out += line;
  for (const auto& r : runs) {
    std::string result = r.outcome;
    // A worker that reported success but exited with 3 shows as "exit 3"; a signal overrides
    // either text. A failed mission keeps its own word, although it exits with 1 as well.
    if (r.outcome == "completed" && r.exitStatus != 0) result = "exit " + std::to_string(r.exitStatus);
    if (r.signal != 0) result = "signal " + std::to_string(r.signal);
    const std::string truck = std::to_string(r.mission.truck) + " " + scenes::mission::TruckName(r.mission.truck);
    std::snprintf(line, sizeof line, "%5d  %-17s  %-14s  %7d  %7d  %5d  %7.2f s\n", r.mission.level, truck.c_str(),
                  result.c_str(), r.seconds, r.crashes, r.stars, r.wallSeconds);
    out += line;
  }
  return out;
}

std::string CampaignSummary(const std::vector<MissionRun>& runs, double wallSeconds, int workers) {
  // Whatever is not completed counts as failed below, including missions not played, not finished
  // or without a result.
  const auto completed = std::count_if(runs.begin(), runs.end(), [](const MissionRun& r) { return r.completed(); });
  char line[160];
  std::snprintf(line, sizeof line, "%zu %s: %td completed, %td failed in %.1f s with %d %s", runs.size(),
                runs.size() == 1 ? "mission" : "missions", completed,
                static_cast<std::ptrdiff_t>(runs.size()) - completed, wallSeconds, workers,
                workers == 1 ? "worker" : "workers");
  return line;
}

int RunCampaignCommand(const CommandLine& cl) {
  CampaignOptions o;
  std::error_code ec;
  // On Linux this link names the running executable, so the workers run the same binary whatever
  // the current directory or PATH.
  o.binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "towtruck: cannot find its own binary for the workers: %s\n", ec.message().c_str());
    return 2;
  }
  o.levels = cl.levels;
  o.trucks = cl.trucks;
  o.jobs = cl.jobs;
  // The worker gets whole seconds; the cast drops the fraction, so 90.5 is passed as 90.
  o.workerArgs = {"--fps",     std::to_string(cl.fps),
                  "--seed",    std::to_string(cl.seed),
                  "--timeout", std::to_string(static_cast<long>(cl.botTimeout))};
  for (const auto& [key, value] : cl.settings) {
    o.workerArgs.push_back("--setting");
    o.workerArgs.push_back(key + "=" + value);
  }
  const std::size_t count = CampaignMissions(o.levels, o.trucks).size();
  // Worked out here only for the heading; RunCampaign derives the same number from the same
  // options.
  const int workers = CampaignWorkers(o.jobs, count);
  std::printf("Campaign check: %zu %s (levels %d-%d, trucks %d-%d), %d %s at a time\n", count,
              count == 1 ? "mission" : "missions", o.levels.first, o.levels.second, o.trucks.first, o.trucks.second,
              workers, workers == 1 ? "worker" : "workers");
  // Shows the heading before the long run even when the output is buffered.
  std::fflush(stdout);
  const auto began = Clock::now();
  const std::vector<MissionRun> runs = RunCampaign(o);
  const double wall = std::chrono::duration<double>(Clock::now() - began).count();
  bool allCompleted = true;
  for (const auto& r : runs) {
    // For a worker that never started, the printed output is the reason Spawn stored.
    if (r.completed()) continue;
    allCompleted = false;
    std::printf("--- level %d, truck %d: what the bot did ---\n%s", r.mission.level, r.mission.truck, r.output.c_str());
  }
  std::printf("%s%s\n", CampaignTable(runs).c_str(), CampaignSummary(runs, wall, workers).c_str());
  return allCompleted ? 0 : 1;
}

}  // namespace app::bot
