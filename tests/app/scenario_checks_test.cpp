// The scenario runner's checks and commands against the real game, one small script per case:
// a reference that resolves to nothing fails in every form, negated or not; a lever that a
// player cannot move cannot be moved from a script either; the ad kit's debug channel, the
// preference listing and the sound checks say what the game did.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/scenario/Runner.h"
#include "engine/core/Statics.h"
#include "engine/platform/DataDirectory.h"

namespace {

// Each row is a whole run: the one parameterized test below writes the script to a file, lets the
// runner play it, and compares the exit status and the captured output with the row. Both must
// fit, so a failing script has to fail for the reason the row names, and a passing one has to
// print its tally of passed checks. In these tables 0 means every check held and 1 that a check or
// command failed.
struct ScriptCase {
  const char* name;
  const char* script;
  int status;
  const char* prints;  // a piece of what the run prints
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase; without it a failure would show the raw bytes of the row's pointers.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
// The name becomes part of the test's name, so within one table names must be unique and hold only
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<ScriptCase>& c) { return c.param.name; }

class ScenarioChecks : public ::testing::TestWithParam<ScriptCase> {
 protected:
  // GoogleTest builds a new fixture for every row, so statics left by the previous script are
  // cleared before the next run.
  ScenarioChecks() { engine::ResetStatics(); }

  /// Runs `script` headless; returns the exit status and leaves what it printed in `out`,
  /// after a line break so that a case can name a whole line as "\nLINE\n".
  int Run(const std::string& script) {
    const std::filesystem::path file = dir_.Path() / "case.scenario";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // runner opens the file.
    std::ofstream(file, std::ios::binary) << script;
    app::scenario::RunnerOptions options;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = app::scenario::Runner(file, options).Run();
    // Pushes out what stdio still buffers while both streams are redirected, so that it counts as
    // this run's output.
    std::fflush(stdout);
    std::fflush(stderr);
    out = "\n" + ::testing::internal::GetCapturedStdout();
    // Standard error follows all of standard output, not in the order of printing, so a row's
    // expected piece must come from one stream.
    out += ::testing::internal::GetCapturedStderr();
    return status;
  }

  engine::TemporaryDataDirectory dir_;
  std::string out;
};

TEST_P(ScenarioChecks, EndsWithItsStatusAndSaysWhy) {
  const ScriptCase& c = GetParam();
  // The message is streamed only after the comparison, so it shows the output of this very run.
  EXPECT_EQ(Run(c.script), c.status) << out;
  EXPECT_NE(out.find(c.prints), std::string::npos) << out;
}

// A negated check could pass by mistake if a missing object merely counted as "not active"; these
// rows pin that it fails before any negation. The last row is the counterpart: its references
// resolve, so both negated checks hold and the tally is 2.
INSTANTIATE_TEST_SUITE_P(
    NothingThere, ScenarioChecks,
    ::testing::Values(
        ScriptCase{"InactiveOfNoObject", "start Main\nexpect active Nowhere false\n", 1,
                   "expected an object for Nowhere, got no such object (no object named Nowhere)"},
        ScriptCase{"NegatedActiveOfNoObject", "start Main\nexpect not active Nowhere true\n", 1, "no such object"},
        ScriptCase{"NegatedTextOfAMissingChild", "start Main\nexpect not text NextButton/Nowhere \"x\"\n", 1,
                   "no such object (NextButton has no child Nowhere)"},
        ScriptCase{"NegatedCheckOfAnEmptyField", "start GamePlay\nexpect not active ChaseCamera.target true\n", 1,
                   "no such object (ChaseCamera.target is empty)"},
        ScriptCase{"NegatedFieldWithoutAnInstance", "start Main\nexpect not field gamePlayScript.hitChances 3\n", 1,
                   "no such object"},
        ScriptCase{"UntilNegatedOfNoObject", "start Main\nuntil not active Nowhere true timeout 1\n", 1,
                   "no such object"},
        ScriptCase{"NegatedCheckThatHolds", "start Main\nexpect not scene Splash\nexpect not active NextButton false\n",
                   0, "2 passed"}),
    CaseName);

// Two separate refusals: a slider hidden by the hierarchy, and one that takes no input.
INSTANTIATE_TEST_SUITE_P(
    Levers, ScenarioChecks,
    ::testing::Values(ScriptCase{"HiddenSlider", "start Main\nslider soundSlider 0.5\n", 1,
                                 "expected soundSlider active in the hierarchy, got inactive"},
                      ScriptCase{"SliderThatTakesNoInput", "start\nslider LoadingManager1.loadingBar 0.5\n", 1,
                                 "expected LoadingManager1.loadingBar interactable, got not interactable"}),
    CaseName);

// In the first row the no-log check shows that the text goes to the panel and not to the engine's
// log. The other two tell an empty panel, with the setting off, from a scene that has no panel
// even with it on.
INSTANTIATE_TEST_SUITE_P(
    AdDebugChannel, ScenarioChecks,
    ::testing::Values(ScriptCase{"OnBySetting",
                                 "setting adsDebugPackage true\nstart Main\ncall AdsLoader.Log \"first\"\n"
                                 "call AdsLoader.Log \"second\"\nexpect debuglog \"first\"\n"
                                 "expect debuglog \"second\"\nexpect not debuglog \"third\"\nexpect no-log \"first\"\n",
                                 0, "4 passed"},
                      ScriptCase{"OffByDefault",
                                 "start Main\ncall AdsLoader.Log \"first\"\nexpect debuglog \"first\"\n", 1,
                                 "expected debuglog \"first\", got an empty panel"},
                      ScriptCase{"NoPanelInTheMission",
                                 "setting adsDebugPackage true\nstart GamePlay\ncall AdsLoader.Log \"first\"\n"
                                 "expect debuglog \"first\"\n",
                                 1, "got no test panel"}),
    CaseName);

// The line breaks around the expected piece pin the whole line: "Coins int int 5" would not match.
INSTANTIATE_TEST_SUITE_P(
    Prefs, ScenarioChecks,
    ::testing::Values(
        ScriptCase{"DumpNamesEachTypeOnce", "pref int Coins 5\nstart\ndump prefs\n", 0, "\nCoins int 5\n"},
        ScriptCase{"DumpQuotesStrings", "pref string Who \"a b\"\nstart\ndump prefs\n", 0, "\nWho string \"a b\"\n"},
        ScriptCase{"CheckNamesTheTypeOnce", "pref int Coins 5\nstart\nexpect pref int Coins 6\n", 1,
                   "expected int 6, got int 5\n"}),
    CaseName);

// The click source is silent, plays after the call and is silent again 10 frames later, which with
// the two music checks makes 5 passed. The last row asks for "false" on an object without a
// source: having none is a failure, not silence.
INSTANTIATE_TEST_SUITE_P(
    Sound, ScenarioChecks,
    ::testing::Values(
        ScriptCase{
            "MusicPlaysAtItsGroupsLevel",
            "start VehicleSelection\nexpect playing SoundManager.MusicAudiosource true\n"
            "expect volume SoundManager.MusicAudiosource 0.68\nexpect playing SoundManager.SoundsAudiosource false\n"
            "call SoundManager.PlayClickSound\nexpect playing SoundManager.SoundsAudiosource true\n"
            "frames 10\nexpect playing SoundManager.SoundsAudiosource false\n",
            0, "5 passed"},
        ScriptCase{"WrongVolume", "start VehicleSelection\nexpect volume SoundManager.MusicAudiosource 0.85\n", 1,
                   "expected volume 0.85, got 0.68"},
        ScriptCase{"NoSourceOnTheObject", "start Main\nexpect playing NextButton false\n", 1,
                   "expected an audio source on NextButton, got none"}),
    CaseName);

}  // namespace
