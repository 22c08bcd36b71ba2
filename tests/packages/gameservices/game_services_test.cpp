// The game-services SDK: the scripted sign-in and when it answers, the records it keeps in
// the preference store (best scores, achievement progress), their life across runs, and
// stored records as outside input.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "packages/gameservices/GameServices.h"
#include "tests/support/engine_fixture.h"

namespace gameservices {
namespace {

// Drives the SDK's sign-in, score and achievement calls and reads the results back through its
// record lists. Answers arrive in later frames, so a test makes its calls, runs frames, and only
// then looks at the callbacks. The fixture keeps the records in an in-memory store that tests can
// also write directly, to plant good or damaged ones before the SDK checks them. The last test
// leaves the fixture and runs two engines, one after the other, on one database file.
class GameServicesTest : public enginetest::EngineTest {
 protected:
  GameServicesTest() {
    engine::Platform services;
    services.prefs = &prefs;
    engine::Platform::Install(engine, services);
    sdk.Attach(engine);
  }
  /// Signs in and waits for the answer.
  void SignIn() {
    sdk.Authenticate(nullptr);
    Wait(GameServices::kDefaultSignInDelay);
    ASSERT_TRUE(sdk.IsAuthenticated());
  }
  // The cast drops any part of a frame, so two more are added to be sure the delay has fully
  // passed.
  void Wait(double seconds) { Frames(static_cast<int>(seconds / kFrame) + 2); }
  // An empty result means that nothing was ever posted to the board, which a plain number could
  // not tell from a score of 0.
  std::optional<std::int64_t> Best(const std::string& id) {
    for (const ScoreRecord& r : sdk.Scores()) {
      if (r.leaderboard == id) return r.best;
    }
    return std::nullopt;
  }
  // Hands back a copy, so the result stays valid whatever the SDK later does to its list.
  std::optional<AchievementRecord> Achievement(const std::string& id) {
    for (const AchievementRecord& r : sdk.Achievements()) {
      if (r.achievement == id) return r;
    }
    return std::nullopt;
  }

  engine::MemoryPreferenceStore prefs;
  GameServices sdk;
};

TEST_F(GameServicesTest, SignInAnswersAfterItsDelayNeverInsideTheCall) {
  std::vector<bool> answers;
  sdk.Authenticate([&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(answers.empty());
  // Three frames are shorter than the default delay, so an answer by now would have come too
  // early.
  Frames(3);
  EXPECT_TRUE(answers.empty()) << "answered before the delay";
  EXPECT_FALSE(sdk.IsAuthenticated());
  Wait(GameServices::kDefaultSignInDelay);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(sdk.IsAuthenticated());
}

TEST_F(GameServicesTest, ScriptedFailureLeavesThePlayerSignedOut) {
  // A scripted failure still answers once after the delay, with false; it does not stay silent.
  sdk.SetSignInResult(false);
  std::vector<bool> answers;
  sdk.Authenticate([&](bool ok) { answers.push_back(ok); });
  Wait(GameServices::kDefaultSignInDelay);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(sdk.IsAuthenticated());
}

TEST_F(GameServicesTest, SignOutEndsTheSessionAndClosesTheScreen) {
  SignIn();
  sdk.ShowLeaderboardUI();
  EXPECT_EQ(sdk.screen(), Screen::Leaderboards);
  ASSERT_NE(sdk.screenObject(), nullptr);
  sdk.ShowAchievementsUI();  // replaces the open screen, never stacks a second one
  EXPECT_EQ(sdk.screen(), Screen::Achievements);
  sdk.SignOut();
  EXPECT_FALSE(sdk.IsAuthenticated());
  EXPECT_EQ(sdk.screen(), Screen::None);
  EXPECT_EQ(sdk.screenObject(), nullptr);
  // Without a session the request is ignored, so no screen comes back.
  sdk.ShowAchievementsUI();
  EXPECT_EQ(sdk.screen(), Screen::None) << "a screen opened while signed out";
}

TEST_F(GameServicesTest, TheLeaderboardKeepsTheBestScore) {
  SignIn();
  // One step of the sequence: the score posted and the best expected right after it. The rows
  // build on one another, so their order matters.
  struct Post {
    std::int64_t score;
    std::int64_t best;
  };
  // 900 and -3 must not lower the best, 1501 beats it by one, and 5000000000 does not fit in 32
  // bits.
  const Post posts[] = {{1500, 1500}, {900, 1500}, {1501, 1501}, {-3, 1501}, {5000000000LL, 5000000000LL}};
  for (const Post& p : posts) {
    std::vector<bool> answers;
    sdk.ReportScore("goals", p.score, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    // The callback refers to a list that lives for this pass of the loop only, so the frame that
    // delivers the answer has to run before the pass ends. The answer is true even when the score
    // was no new best.
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Best("goals"), p.best) << "after posting " << p.score;
  }
  EXPECT_EQ(Best("wins"), std::nullopt);
}

TEST_F(GameServicesTest, ReportsWhileSignedOutFailAndKeepNothing) {
  std::vector<bool> answers;
  auto note = [&](bool ok) { answers.push_back(ok); };
  sdk.ReportScore("goals", 10, note);
  sdk.ReportProgress("first", 50.0, note);
  sdk.IncrementAchievement("ten", 1, note);
  Frames(1);
  // Each refused report still answers, and the empty lists below show that it left no record.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(sdk.Scores().empty());
  EXPECT_TRUE(sdk.Achievements().empty());
}

TEST_F(GameServicesTest, ProgressNeverGoesBackAndStepsAddUp) {
  SignIn();
  // A lower value later keeps the 40, and 250 is cut to 100, which also unlocks.
  sdk.ReportProgress("first", 40.0, nullptr);
  sdk.ReportProgress("first", 20.0, nullptr);
  sdk.ReportProgress("over", 250.0, nullptr);
  // Four steps unlock it: 1 + 2 = 3 steps make 75 percent. Five more make 8 steps, where the
  // percentage stops at 100 but the step count goes on.
  sdk.SetStepsToUnlock("ten", 4);
  sdk.IncrementAchievement("ten", 1, nullptr);
  sdk.IncrementAchievement("ten", 2, nullptr);
  Frames(1);
  ASSERT_TRUE(Achievement("first"));
  EXPECT_DOUBLE_EQ(Achievement("first")->percent, 40.0);
  EXPECT_DOUBLE_EQ(Achievement("over")->percent, 100.0);
  EXPECT_TRUE(Achievement("over")->unlocked());
  ASSERT_TRUE(Achievement("ten"));
  EXPECT_EQ(Achievement("ten")->steps, 3);
  EXPECT_DOUBLE_EQ(Achievement("ten")->percent, 75.0);
  sdk.IncrementAchievement("ten", 5, nullptr);
  Frames(1);
  EXPECT_EQ(Achievement("ten")->steps, 8);
  EXPECT_DOUBLE_EQ(Achievement("ten")->percent, 100.0);
}

/// A stored record that cannot be read: dropped and logged when the SDK starts, and the next
/// report starts it fresh.
struct BadRecord {
  const char* name;
  // The full key in the store, prefix included.
  std::string key;
  std::optional<std::string> text;  // nothing: an int is stored under the key
};

class BadRecordTest : public GameServicesTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, IsLoggedDroppedAndStartedFresh) {
  const BadRecord& c = GetParam();
  if (c.text) {
    prefs.SetString(c.key, *c.text);
  } else {
    prefs.SetInt(c.key, 77);
  }
  // The fixture attached the SDK while the store was still empty. The check has to run after the
  // record is planted, and it needs no sign-in.
  sdk.Initialize(GameServices::DefaultConfiguration());
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "unreadable record " + c.key));
  EXPECT_FALSE(prefs.HasKey(c.key));
  SignIn();
  // The key's prefix decides which kind of report follows. The row without an id holds the bare
  // achievement prefix and takes the second branch.
  const bool score = c.key.starts_with(kLeaderboardPrefix);
  if (score) {
    sdk.ReportScore("goals", 5, nullptr);
    Frames(1);
    EXPECT_EQ(Best("goals"), 5);
  } else {
    sdk.IncrementAchievement("ten", 1, nullptr);
    Frames(1);
    ASSERT_TRUE(Achievement("ten"));
    // One step, not more: nothing of the damaged record was carried over.
    EXPECT_EQ(Achievement("ten")->steps, 1);
  }
}

// A key is the prefix followed by the id, and the tests look up the same ids through Best and
// Achievement.
const std::string kScore = std::string(kLeaderboardPrefix) + "goals";
const std::string kAch = std::string(kAchievementPrefix) + "ten";

// An achievement is stored either as a percentage or as the word steps and a count, and both forms
// are damaged here. The score of twenty nines exceeds the largest 64-bit integer,
// 9223372036854775807. NaN needs a row of its own because it compares false with both limits, so a
// test for values outside 0 to 100 would let it through.
INSTANTIATE_TEST_SUITE_P(Records, BadRecordTest,
                         ::testing::Values(BadRecord{"ScoreNotANumber", kScore, "lots"},
                                           BadRecord{"ScoreTrailingText", kScore, "12x"},
                                           BadRecord{"ScoreEmpty", kScore, ""},
                                           BadRecord{"ScoreTooBig", kScore, "99999999999999999999"},
                                           BadRecord{"ScoreWrongType", kScore, std::nullopt},
                                           BadRecord{"PercentAbove100", kAch, "150"},
                                           BadRecord{"PercentNaN", kAch, "nan"},
                                           BadRecord{"NegativeSteps", kAch, "steps -1"},
                                           BadRecord{"StepsNoNumber", kAch, "steps "},
                                           BadRecord{"NoId", kAchievementPrefix, "50"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the table above: good records of both forms pass the check without a warning
// and can be read while signed out.
TEST_F(GameServicesTest, ReadableRecordsSurviveTheStartCheck) {
  prefs.SetString(kScore, "42");
  prefs.SetString(kAch, "steps 3");
  sdk.Initialize(GameServices::DefaultConfiguration());
  EXPECT_FALSE(Logged(engine::LogLevel::Warning, "unreadable"));
  EXPECT_EQ(Best("goals"), 42);
  ASSERT_TRUE(Achievement("ten"));
  EXPECT_EQ(Achievement("ten")->steps, 3);
}

// The records live in the preference store's database: a second run on the same file sees
// them.
TEST(GameServicesStore, RecordsPersistAcrossRuns) {
  engine::TemporaryDataDirectory dir;
  // One SDK object serves both runs and is attached to each engine in turn; the first engine and
  // store are gone when the block ends.
  GameServices sdk;
  {
    engine::SqlitePreferenceStore store(dir.Path());
    engine::Engine engine;
    engine::Platform services;
    services.prefs = &store;
    engine::Platform::Install(engine, services);
    engine.scenes().Register("Test", [](engine::Scene&) {});
    engine.scenes().LoadImmediately("Test");
    sdk.Attach(engine);
    // With no delay a single frame is enough to sign in, which must happen before the reports or
    // they would be refused.
    sdk.SetSignInDelay(0.0);
    sdk.Authenticate(nullptr);
    engine.Frame(1.0 / 60);
    sdk.ReportScore("goals", 1500, nullptr);
    sdk.ReportProgress("first", 100.0, nullptr);
    engine.Frame(1.0 / 60);
    // Written out before the block closes this store, since the second run knows only what is in
    // the file.
    store.Save();
  }
  engine::SqlitePreferenceStore store(dir.Path());
  engine::Engine engine;
  engine::Platform services;
  services.prefs = &store;
  engine::Platform::Install(engine, services);
  sdk.Attach(engine);
  // The second run never signs in: stored records are readable without a session. The size is
  // asserted first because the lines below index into the list.
  ASSERT_EQ(sdk.Scores().size(), 1u);
  EXPECT_EQ(sdk.Scores()[0].leaderboard, "goals");
  EXPECT_EQ(sdk.Scores()[0].best, 1500);
  ASSERT_EQ(sdk.Achievements().size(), 1u);
  EXPECT_TRUE(sdk.Achievements()[0].unlocked());
}

}  // namespace
}  // namespace gameservices
