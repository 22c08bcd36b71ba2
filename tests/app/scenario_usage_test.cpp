// The runner's tables of commands and checks: a line that breaks the form of its command is
// answered with that command's usage, a command of a feature not built with "not supported",
// and --help-scenario lists them all.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/scenario/Runner.h"
#include "engine/core/Statics.h"
#include "engine/platform/DataDirectory.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string err;
};

Outcome RunFile(const std::string& script) {
  engine::TemporaryDataDirectory dir;
  const fs::path file = dir.Path() / "bad.scenario";
  std::ofstream(file, std::ios::binary) << script;
  engine::ResetStatics();
  ::testing::internal::CaptureStderr();
  const int status = app::scenario::Runner(file, {}).Run();
  Outcome o{status, ::testing::internal::GetCapturedStderr()};
  engine::ResetStatics();
  return o;
}

struct UsageCase {
  const char* name;
  const char* script;
  const char* message;  // after FILE:LINE:
};

class ScenarioUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ScenarioUsage, TheLineIsAnsweredWithItsCommandsUsage) {
  const Outcome o = RunFile(GetParam().script);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioUsage,
    ::testing::Values(
        UsageCase{"MissingCount", "start\nframes\n", "bad.scenario:2: usage: frames N"},
        UsageCase{"WordOutOfItsList", "network maybe\n", "bad.scenario:1: usage: network on|off"},
        UsageCase{"HttpWithoutStatus", "http \"https://a.example/\" code 200\n",
                  "bad.scenario:1: usage: http URL status CODE [body \"TEXT\" | bodyfile PATH]"},
        UsageCase{"ExtraWordAfterQuit", "start\nquit now\n", "bad.scenario:2: usage: quit"},
        UsageCase{"CheckWithoutItsArgument", "start\nexpect scene\n", "bad.scenario:2: usage: expect scene NAME"},
        UsageCase{"LogCountWithoutN", "start\nexpect log-count \"x\"\n",
                  "bad.scenario:2: usage: expect log-count \"LINE\" N"},
        UsageCase{"UntilOfABrokenCheck", "start\nuntil active Splash timeout 1\n",
                  "bad.scenario:2: usage: expect active REF true|false"},
        UsageCase{"SetupAfterStart", "start\nplatform ios\n", "bad.scenario:2: platform belongs before start"},
        UsageCase{"BeforeStart", "frames 3\n", "bad.scenario:1: frames needs the app started: use start first"},
        UsageCase{"UnknownCheck", "start\nexpect colour Splash 1 1 1 1\n", "bad.scenario:2: unknown check colour"}),
    [](const ::testing::TestParamInfo<UsageCase>& c) { return std::string(c.param.name); });

// Every row of a feature not built says so, whatever its words, before or after start: a
// scenario never passes by skipping what it asks.
TEST(ScenarioTables, AFeatureNotBuiltIsNotSupported) {
  int commands = 0, checks = 0;
  for (const app::scenario::Usage& u : app::scenario::Runner::Commands()) {
    if (u.supported) continue;
    ++commands;
    const std::string name(u.name);
    for (const std::string& script : {name + " x\n", "start\n" + name + "\n"}) {
      SCOPED_TRACE(script);
      const Outcome o = RunFile(script);
      EXPECT_EQ(o.status, 2);
      EXPECT_NE(o.err.find("not supported: " + name + "\n"), std::string::npos) << o.err;
    }
  }
  for (const app::scenario::Usage& u : app::scenario::Runner::Checks()) {
    if (u.supported) continue;
    ++checks;
    const std::string name(u.name);
    for (const std::string& script : {"start\nexpect " + name + " x 1\n", "start\nexpect not " + name + "\n"}) {
      SCOPED_TRACE(script);
      const Outcome o = RunFile(script);
      EXPECT_EQ(o.status, 2);
      EXPECT_NE(o.err.find("not supported: expect " + name + "\n"), std::string::npos) << o.err;
    }
  }
  // Once every row has its handler there is nothing left to check here.
  if (commands + checks == 0) GTEST_SKIP() << "every command and check is built";
}

// --help-scenario prints every command and every check, each with its usage, and nothing runs.
TEST(ScenarioTables, HelpListsEveryCommandAndCheckWithItsUsage) {
  std::vector<std::string> args = {"towtruck", "--help-scenario"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::string error;
  auto cl = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->helpScenario);
  const std::string help = app::scenario::Runner::HelpText();
  for (const app::scenario::Usage& u : app::scenario::Runner::Commands()) {
    EXPECT_NE(help.find("\n  " + std::string(u.usage)), std::string::npos) << u.name;
  }
  for (const app::scenario::Usage& u : app::scenario::Runner::Checks()) {
    EXPECT_NE(help.find("\n  expect " + std::string(u.usage)), std::string::npos) << u.name;
  }
  EXPECT_NE(help.find("  click REF\n"), std::string::npos);
  // A row without a handler says so; one with a handler does not.
  for (const app::scenario::Usage& u : app::scenario::Runner::Checks()) {
    const bool marked = help.find("  expect " + std::string(u.usage) + "    (not supported yet)\n") != std::string::npos;
    EXPECT_EQ(marked, !u.supported) << u.name;
  }
  EXPECT_NE(help.find("  expect notifications N\n"), std::string::npos);
}

}  // namespace
