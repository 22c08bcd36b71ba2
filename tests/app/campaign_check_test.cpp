// The campaign check, `towtruck --headless --autoplay all`: its options, the table and summary
// of a small campaign, the exit status when a mission fails, and how it reads its workers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/CommandLine.h"
#include "app/bot/Campaign.h"
#include "engine/platform/DataDirectory.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
};

/// Runs the game binary with `args` and returns its exit status and output (both streams).
Ran RunGame(const std::string& args) {
  Ran r;
  FILE* p = popen((std::string(TT_GAME_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::optional<app::CommandLine> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "towtruck");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
}

struct BadOption {
  std::vector<std::string> args;
  const char* error;
};

// Worker counts and ranges out of bounds, negative or not numbers are refused with a message
// that names the option and what it takes.
TEST(CampaignCommandLine, RefusesBadCountsAndRanges) {
  const BadOption cases[] = {
      {{"--jobs", "0"}, "--jobs takes a whole number of worker processes from 1 to 1024 (got 0)"},
      {{"--jobs", "-2"}, "--jobs takes a whole number of worker processes from 1 to 1024 (got -2)"},
      {{"--jobs", "four"}, "--jobs takes a whole number of worker processes from 1 to 1024 (got four)"},
      {{"--jobs", "2.5"}, "--jobs takes a whole number of worker processes from 1 to 1024 (got 2.5)"},
      {{"--jobs", "1025"}, "--jobs takes a whole number of worker processes from 1 to 1024 (got 1025)"},
      {{"--jobs"}, "--jobs needs a value"},
      {{"--levels", "0"}, "--levels takes a level or FIRST-LAST, from 1 to 20"},
      {{"--levels", "3-1"}, "--levels takes a level or FIRST-LAST, from 1 to 20"},
      {{"--levels", "1-21"}, "--levels takes a level or FIRST-LAST, from 1 to 20"},
      {{"--levels", "-4"}, "--levels takes a level or FIRST-LAST, from 1 to 20"},
      {{"--levels", "2-"}, "--levels takes a level or FIRST-LAST, from 1 to 20"},
      {{"--trucks", "5"}, "--trucks takes a truck or FIRST-LAST, from 0 to 4"},
      {{"--truck", "-1"}, "--truck takes a truck from 0 to 4"},
      {{"--timeout", "soon"}, "--timeout takes whole seconds from 0 to 3600"},
      {{"--autoplay", "every"}, "--autoplay takes a level from 1 to 20, or all"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--autoplay", "all"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
  // The game says it before doing anything, with exit status 2.
  const Ran r = RunGame("--headless --autoplay all --jobs 0");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "towtruck: --jobs takes a whole number of worker processes from 1 to 1024 (got 0)\n");
}

TEST(CampaignCommandLine, ReadsTheCampaignsOptions) {
  std::string error;
  auto cl = Parse({"--headless", "--autoplay", "all", "--jobs", "3", "--levels", "4-9", "--trucks", "2"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->autoplayAll);
  EXPECT_EQ(cl->autoplay, 0);
  EXPECT_EQ(cl->jobs, 3);
  EXPECT_EQ(cl->levels, std::make_pair(4, 9));
  EXPECT_EQ(cl->trucks, std::make_pair(2, 2));
  cl = Parse({"--autoplay", "all"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->jobs, 0);  // one per core
  EXPECT_EQ(cl->levels, std::make_pair(1, 20));
  EXPECT_EQ(cl->trucks, std::make_pair(0, 4));
  EXPECT_EQ(app::bot::CampaignWorkers(0, 100), std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
  EXPECT_EQ(app::bot::CampaignWorkers(8, 3), 3);
  EXPECT_EQ(app::bot::CampaignWorkers(2, 100), 2);
  const auto missions = app::bot::CampaignMissions({2, 3}, {0, 1});
  ASSERT_EQ(missions.size(), 4u);
  EXPECT_EQ(missions[1].level, 2);
  EXPECT_EQ(missions[1].truck, 1);
  EXPECT_EQ(missions[2].level, 3);
  EXPECT_EQ(missions[2].truck, 0);
}

// Two levels with the first truck on two workers: a header, one completed row per mission in
// level order, the summary and exit status 0.
TEST(CampaignCheck, PrintsTheTableAndSummaryOfASmallCampaign) {
  const Ran r = RunGame("--headless --autoplay all --levels 1-2 --trucks 0 --jobs 2");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "Campaign check: 2 missions (levels 1-2, trucks 0-0), 2 workers at a time");
  EXPECT_EQ(lines[1], "level  truck              result          seconds  crashes  stars  wall time");
  for (int level = 1; level <= 2; ++level) {
    const std::string& row = lines[1 + level];
    int l = 0, truck = -1, seconds = 0, crashes = -1, stars = 0;
    char name[32] = {}, result[32] = {};
    double wall = -1;
    ASSERT_EQ(std::sscanf(row.c_str(), "%d %d %31s %*s %31s %d %d %d %lf s", &l, &truck, name, result, &seconds,
                          &crashes, &stars, &wall),
              8)
        << row;
    EXPECT_EQ(l, level);
    EXPECT_EQ(truck, 0);
    EXPECT_STREQ(name, "LIGHT");
    EXPECT_STREQ(result, "completed");
    EXPECT_GT(seconds, 0);
    EXPECT_GE(crashes, 0);
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
    EXPECT_GT(wall, 0.0);
  }
  EXPECT_EQ(lines[4].rfind("2 missions: 2 completed, 0 failed in ", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find(" s with 2 workers"), std::string::npos) << lines[4];
}

// With no game clock at all the bot cannot finish: both missions fail, the campaign says so,
// shows what the bot did and exits with status 1.
TEST(CampaignCheck, AFailedMissionFailsTheCampaign) {
  const Ran r = RunGame("--headless --autoplay all --levels 1 --trucks 0-1 --timeout 0");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("--- level 1, truck 0: what the bot did ---\nDriving bot, mission 1"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("--- level 1, truck 1: what the bot did ---"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1  0 LIGHT TOW        not-finished          0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1  1 TWIN BOOM        not-finished          0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n2 missions: 0 completed, 2 failed in "), std::string::npos) << r.out;
}

struct WorkerCase {
  const char* name;
  const char* script;  // the worker's shell script
  bool completed;
  const char* result;  // the table's result column
};

// Only a worker that printed a completed result line and exited with status 0 counts as a
// completed mission: one that printed nothing, was killed, or exited with a failure does not.
TEST(CampaignRunner, CountsOnlyWorkersThatReportedACompletedMission) {
  const WorkerCase cases[] = {
      {"completed", "echo 'result level=1 truck=0 outcome=completed seconds=9 crashes=1 stars=2 next=2 scene=X'", true,
       "completed"},
      {"silent", "echo the bot said nothing", false, "no-result"},
      {"completed but failing",
       "echo 'result level=1 truck=0 outcome=completed seconds=9 crashes=1 stars=2 next=2 scene=X'; exit 3", false,
       "exit 3"},
      {"killed",
       "echo 'result level=1 truck=0 outcome=completed seconds=9 crashes=1 stars=2 next=2 scene=X'; "
       "kill -9 $$",
       false, "signal 9"},
      {"garbled", "echo 'result level=1 truck=0 outcome=completed seconds=lots'", false, "no-result"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TemporaryDataDirectory dir;
    const fs::path worker = dir.Path() / "worker.sh";
    std::ofstream(worker) << "#!/bin/sh\n" << c.script << "\n";
    fs::permissions(worker, fs::perms::owner_all);
    app::bot::CampaignOptions options;
    options.binary = worker;
    options.levels = {1, 1};
    options.trucks = {0, 0};
    const auto runs = app::bot::RunCampaign(options);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].completed(), c.completed);
    const std::string table = app::bot::CampaignTable(runs);
    EXPECT_NE(table.find(std::string("0 LIGHT TOW        ") + c.result), std::string::npos) << table;
    const std::string summary = app::bot::CampaignSummary(runs, 0.5, 1);
    EXPECT_EQ(summary, c.completed ? "1 mission: 1 completed, 0 failed in 0.5 s with 1 worker"
                                   : "1 mission: 0 completed, 1 failed in 0.5 s with 1 worker");
  }
  // A binary that does not exist starts no worker and completes nothing.
  engine::TemporaryDataDirectory dir;
  app::bot::CampaignOptions options;
  options.binary = dir.Path() / "missing";
  options.levels = {1, 2};
  options.trucks = {0, 0};
  const auto runs = app::bot::RunCampaign(options);
  ASSERT_EQ(runs.size(), 2u);
  for (const auto& r : runs) {
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.outcome, "no-result");
  }
}

}  // namespace
