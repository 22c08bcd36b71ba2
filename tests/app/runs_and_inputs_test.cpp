// What reaches a run from outside: the command line's settings and platform, the preference
// store's problems, scenario files that are too large or hold numbers out of range, and the
// driving bot's own result.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/bot/AutoplayCommand.h"
#include "app/scenario/Runner.h"
#include "engine/core/Statics.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "game/shell/PrefKeys.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::optional<app::CommandLine> Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::string error;
  auto cl = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
  EXPECT_TRUE(cl) << error;
  return cl;
}

int RunScenario(const app::CommandLine& cl) {
  engine::ResetStatics();
  app::scenario::Runner runner(cl.scenario, app::RunnerOptionsFrom(cl));
  const int status = runner.Run();
  engine::ResetStatics();
  return status;
}

constexpr const char* kStoreLinkAndAds =
    "pref int privacy 1\n"
    "pref int RateUsSubmitted 1\n"
    "start Main\n"
    "frames 1\n"
    "click LikeButton\n"
    "expect opened \"https://store.example/app?id=com.example.cli\"\n"
    "call AdsLoader.ShowAdmob_Onnly\n"
    "expect log-count \"Ad not available\" 1\n";

// `--setting` and `--platform` count in a scenario run as they do in any other run; the
// file's own setup commands still come on top.
TEST(CommandLineRuns, SettingsAndThePlatformReachScenarioRuns) {
  engine::TemporaryDataDirectory dir;
  const fs::path file = dir.Path() / "cli.scenario";
  Write(file, kStoreLinkAndAds);
  const std::vector<std::string> flags = {"--setting",  "storeAppPagePrefix=https://store.example/app?id=",
                                          "--setting",  "identifier=com.example.cli",
                                          "--platform", "android"};
  std::vector<std::string> args = {"towtruck", "--headless", "--scenario", file.string()};
  args.insert(args.end(), flags.begin(), flags.end());
  auto withFlags = Parse(args);
  ASSERT_TRUE(withFlags);
  EXPECT_EQ(RunScenario(*withFlags), 0);

  auto plain = Parse({"towtruck", "--headless", "--scenario", file.string()});
  ASSERT_TRUE(plain);
  EXPECT_EQ(RunScenario(*plain), 1);

  const fs::path own = dir.Path() / "own.scenario";
  Write(own, std::string("setting identifier com.example.own\nplatform desktop\n") + kStoreLinkAndAds);
  args[3] = own.string();
  auto overridden = Parse(args);
  ASSERT_TRUE(overridden);
  EXPECT_EQ(RunScenario(*overridden), 1);
}

// The store opens before the engine's log exists; what it has to say still reaches standard
// error at once and the engine's log once the engine runs.
TEST(AppHostStore, StoreProblemsReachStandardErrorAndTheEngineLog) {
  engine::TemporaryDataDirectory dir;
  Write(dir.Path() / "prefs.sqlite", "TotalEarning=100\n");
  app::AppOptions options;
  options.dataDir = dir.Path();
  engine::ResetStatics();
  ::testing::internal::CaptureStderr();
  app::AppHost host(options);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("towtruck: PlayerPrefs: preference store '" + (dir.Path() / "prefs.sqlite").string() +
                     "' cannot be opened ("),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("moved it to '" + (dir.Path() / "prefs.sqlite").string() + ".broken-"), std::string::npos) << err;

  ASSERT_TRUE(host.Start());
  int found = 0;
  for (const auto& line : host.AllLogLines()) {
    if (line.level == engine::LogLevel::Error && err.find(line.text) != std::string::npos) ++found;
  }
  EXPECT_EQ(found, 1);
  engine::ResetStatics();
}

struct BadFileCase {
  const char* name;
  const char* text;
  const char* message;  // what the error names, after FILE:LINE:
};

class ScenarioInput : public ::testing::TestWithParam<BadFileCase> {};

// A number out of range is an error of the file (exit 2, naming the line), never a silent cast.
TEST_P(ScenarioInput, ANumberOutOfRangeIsAnErrorOfTheFile) {
  engine::TemporaryDataDirectory dir;
  const fs::path file = dir.Path() / "bad.scenario";
  Write(file, GetParam().text);
  engine::ResetStatics();
  ::testing::internal::CaptureStderr();
  app::scenario::Runner runner(file, {});
  const int status = runner.Run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  engine::ResetStatics();
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioInput,
    ::testing::Values(
        BadFileCase{"PrefIntAboveTheRange", "pref int TotalEarning 3000000000\n",
                    "bad.scenario:1: expected a whole number from -2147483648 to 2147483647 for an int pref"},
        BadFileCase{"PrefIntBelowTheRange", "# comment\npref int TotalEarning -2147483649\n",
                    "bad.scenario:2: expected a whole number"},
        BadFileCase{"PrefIntWithAFraction", "pref int TotalEarning 2.5\n", "bad.scenario:1: expected a whole number"},
        BadFileCase{"PrefFloatBeyondAFloat", "pref float Sound 1000000000000000000000000000000000000000\n",
                    "bad.scenario:1: the number for a float pref is out of range"},
        BadFileCase{"ExpectPrefIntOutOfRange",
                    "pref int TotalEarning 5\nstart\nexpect pref int TotalEarning 3000000000\n",
                    "bad.scenario:3: expected a whole number"},
        BadFileCase{"FramesOutOfRange", "start\nframes 99999999999\n",
                    "bad.scenario:2: expected a whole number from 0"},
        BadFileCase{"NegativeFrames", "start\nframes -1\n", "bad.scenario:2: expected a whole number from 0"},
        BadFileCase{"WaitOutOfRange", "start\nwait 99999999999\n",
                    "bad.scenario:2: the number for SECONDS is out of range"},
        BadFileCase{"ChildrenCountOutOfRange", "start\nexpect not children Splash 4294967296\n",
                    "bad.scenario:2: expected a whole number"},
        BadFileCase{"StatusOutOfRange", "http \"https://a.example/\" status 4294967496\n",
                    "bad.scenario:1: expected a whole number from 0 to 999 for the status"}),
    [](const ::testing::TestParamInfo<BadFileCase>& c) { return std::string(c.param.name); });

// A scenario file is read with a size limit: an endless or huge file is an error, not a run
// out of memory.
TEST(ScenarioInputFiles, AnEndlessOrHugeFileIsAnError) {
  engine::TemporaryDataDirectory dir;
  const fs::path huge = dir.Path() / "huge.scenario";
  Write(huge, std::string(5u << 20, '#'));
  for (const fs::path& file : {fs::path("/dev/zero"), huge, dir.Path()}) {
    SCOPED_TRACE(file.string());
    engine::ResetStatics();
    ::testing::internal::CaptureStderr();
    app::scenario::Runner runner(file, {});
    const int status = runner.Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find(file.string() + ": the scenario file "), std::string::npos) << err;
  }
  engine::ResetStatics();
}

// The bot reports only what its own run did: a result stored by an earlier run is not its
// own, and finding nothing to play is a failure.
TEST(AutoplayCommand, ReportsOnlyItsOwnRun) {
  engine::TemporaryDataDirectory dir;
  engine::TemporaryDataDirectory noAssets;
  {
    engine::SqlitePreferenceStore store(dir.Path());
    store.SetString(game::keys::LevelCompletion, game::keys::LevelCompleted);
    store.SetInt(game::keys::TimerLeft, 95);
  }
  app::CommandLine cl;
  cl.headless = true;
  cl.autoplay = 2;
  cl.dataDir = dir.Path();
  cl.settings = {{"assetsDir", noAssets.Path().string()}};
  engine::ResetStatics();
  ::testing::internal::CaptureStdout();
  const int status = app::bot::RunAutoplay(cl);
  const std::string out = ::testing::internal::GetCapturedStdout();
  engine::ResetStatics();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.find("completed"), std::string::npos) << out;
  EXPECT_NE(out.find("level 2: not played, the bot found no mission to play"), std::string::npos) << out;
}

}  // namespace

namespace {

// A window stand-in that remembers what the bot was doing at each picture.
struct RecordedShots {
  std::vector<std::string> paths;
  std::vector<std::string> phases;
};

int RunWithCaptures(const fs::path& file, RecordedShots& shots) {
  engine::ResetStatics();
  app::scenario::RunnerOptions options;
  options.headless = true;
  app::scenario::WindowHooks hooks;
  hooks.capture = [&shots](app::AppHost& host, const fs::path& path) {
    shots.paths.push_back(path.filename().string());
    const engine::Scene* scene = host.engine().scenes().activeScene();
    shots.phases.push_back(scene ? scene->name : "");
    return true;
  };
  app::scenario::Runner runner(file, options, hooks);
  const int status = runner.Run();
  engine::ResetStatics();
  return status;
}

}  // namespace

// Pictures taken while the bot plays come in the order of the mission's phases, each once, and
// a phase the bot never reaches fails the file.
TEST(AutoplayCaptures, EachPictureIsTakenOnceInItsPhase) {
  engine::TemporaryDataDirectory dir;
  const fs::path file = dir.Path() / "shots.scenario";
  const std::string setup =
      "pref int CurrentLevel 1\n"
      "pref int totalLevels 1\n"
      "pref int tutorial 1\n"
      "start GamePlay\n";
  Write(file, setup +
                  "autoplay timeout 300 capture \"delivery\" 1 towing.png capture \"crane\" 0.5 crane.png "
                  "capture \"to the car\" 2 driving.png\n"
                  "expect scene Complete_Failed\n");
  RecordedShots shots;
  EXPECT_EQ(RunWithCaptures(file, shots), 0);
  EXPECT_EQ(shots.paths, (std::vector<std::string>{"driving.png", "crane.png", "towing.png"}));
  EXPECT_EQ(shots.phases, (std::vector<std::string>{"GamePlay", "GamePlay", "GamePlay"}));

  Write(file, setup + "autoplay timeout 300 capture \"flying\" 1 never.png\n");
  RecordedShots none;
  EXPECT_EQ(RunWithCaptures(file, none), 1);
  EXPECT_TRUE(none.paths.empty());
}
