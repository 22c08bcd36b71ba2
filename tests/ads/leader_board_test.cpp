// LeaderBoard on the ad object and AdsLoader's wrappers: the sign-in at the first activation
// (once a run), the screens and posts while signed out and signed in, the lines logged for
// the results, and the sign-out.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsLoader.h"
#include "ads/LeaderBoard.h"
#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "packages/gameservices/GameServices.h"

namespace {

using gameservices::Screen;

// The fixture runs a whole app host on the scene Main and moves it frame by frame. Requests go in
// through the ad object's wrappers or its LeaderBoard, and their effects are read back from the
// simulated service, the log and the preferences. The host is null until Boot has run, and an
// answer needs Settle after the request, because it arrives in a later frame.
class LeaderBoardTest : public ::testing::Test {
 protected:
  // The sign-in result is set after the host is built but before Start, so it is in place when the
  // first activation asks for a sign-in. Boot returns void because the ASSERT macros need a void
  // function.
  void Boot(bool signInOk = true) {
    // AdsLoader::instance is static and shared by the tests of one process, so statics are reset
    // before the new host exists.
    engine::ResetStatics();
    app::AppOptions o;
    o.platform = engine::Device::Platform::Android;
    host = std::make_unique<app::AppHost>(o);
    sdk().SetSignInResult(signInOk);
    ASSERT_TRUE(host->Start(std::string("Main")));
    host->Frame();
    ASSERT_TRUE(game::AdsLoader::instance);
    ASSERT_TRUE(ads().leaderBoard) << "the ad object has no LeaderBoard";
  }
  /// Real time for every answer pending at the SDK, a sign-in included.
  void Settle() {
    // Sixty frames of 1/60 s make one second of game time.
    for (int i = 0; i < 60; ++i) host->Frame();
  }
  game::AdsLoader& ads() { return *game::AdsLoader::instance; }
  game::LeaderBoard& board() { return *ads().leaderBoard; }
  gameservices::GameServices& sdk() { return host->gameServices(); }
  // Compares whole lines from the entire run, so the trailing space in "Login Sucess " counts, and
  // lines from Boot are included.
  int Count(const std::string& line) {
    int n = 0;
    for (auto& l : host->AllLogLines()) n += l.text == line;
    return n;
  }
  std::unique_ptr<app::AppHost> host;
};

TEST_F(LeaderBoardTest, FirstActivationSignsInOnceARun) {
  Boot();
  EXPECT_TRUE(sdk().initialized());
  EXPECT_TRUE(sdk().debugLogging());
  EXPECT_EQ(sdk().signInRequests(), 1);
  EXPECT_FALSE(board().IsLogin()) << "signed in inside the call";
  Settle();
  EXPECT_TRUE(board().IsLogin());
  EXPECT_EQ(Count("Login Sucess "), 1);
  // Another scene: the ad object and its LeaderBoard stay, and do not sign in again.
  host->engine().scenes().LoadImmediately("VehicleSelection");
  // Settling after each load leaves time for a second request and its answer, so a count still at
  // 1 means that none was made.
  Settle();
  host->engine().scenes().LoadImmediately("Main");
  Settle();
  EXPECT_EQ(sdk().signInRequests(), 1);
}

TEST_F(LeaderBoardTest, FailedSignInIsLoggedAndNotRetried) {
  Boot(false);
  Settle();
  EXPECT_FALSE(board().IsLogin());
  EXPECT_EQ(Count("Login failed "), 1);
  EXPECT_EQ(Count("Login Sucess "), 0);
  // One more second after the failure, in which a delayed retry would show up as a second request.
  Settle();
  EXPECT_EQ(sdk().signInRequests(), 1);
}

/// A screen asked for while signed out: exactly one sign-in, and no screen even once it
/// succeeds; asked again when signed in, the screen opens.
struct ScreenCase {
  // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  // A member pointer lets one test body drive both wrappers.
  void (game::AdsLoader::*wrapper)();
  Screen screen;
};

class ScreenRequest : public LeaderBoardTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenRequest, WhileSignedOutSignsInAndShowsNothing) {
  const ScreenCase& c = GetParam();
  Boot(false);
  Settle();
  // From here a sign-in succeeds, so the screen that stays away below cannot be explained by
  // another failure.
  sdk().SetSignInResult(true);
  (ads().*c.wrapper)();
  // One request from Boot and one from the wrapper; the second wrapper call, made signed in,
  // leaves the total at 2.
  EXPECT_EQ(sdk().signInRequests(), 2);
  Settle();
  EXPECT_TRUE(board().IsLogin());
  EXPECT_EQ(sdk().screen(), Screen::None);
  (ads().*c.wrapper)();
  EXPECT_EQ(sdk().signInRequests(), 2);
  EXPECT_EQ(sdk().screen(), c.screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenRequest,
                         ::testing::Values(ScreenCase{"Leaderboards", &game::AdsLoader::ShowLeaderboardUI,
                                                      Screen::Leaderboards},
                                           ScreenCase{"Achievements", &game::AdsLoader::ShowAchievementsUI,
                                                      Screen::Achievements}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LeaderBoardTest, PostsWhileSignedOutAreDroppedSilently) {
  Boot(false);
  Settle();
  // Taken after Settle, so the line of the failed sign-in is already counted and growth can only
  // come after the posts.
  const auto lines = host->AllLogLines().size();
  ads().PostScoreToLeaderboard("goals", 1500);
  ads().PostAchievementProgress("first", 100.0f);
  ads().PostAchievementIncrement("ten", 1);
  Settle();
  EXPECT_EQ(sdk().reports(), 0);
  EXPECT_EQ(host->AllLogLines().size(), lines) << "a post while signed out logged something";
  EXPECT_EQ(sdk().signInRequests(), 1) << "a post started a sign-in";
  EXPECT_TRUE(sdk().Scores().empty());
}

// Boot ends with the sign-in still unanswered, so this post counts as signed out. It is dropped
// and not queued: reports stay at 0 even after the sign-in succeeds.
TEST_F(LeaderBoardTest, APostRightAfterTheSignInRequestIsDropped) {
  Boot();
  ads().PostScoreToLeaderboard("goals", 10);
  Settle();
  EXPECT_TRUE(board().IsLogin());
  EXPECT_EQ(sdk().reports(), 0);
}

TEST_F(LeaderBoardTest, PostsWhileSignedInReachTheRecords) {
  Boot();
  Settle();
  ads().PostScoreToLeaderboard("goals", 1500);
  ads().PostAchievementProgress("first", 100.0f);
  ads().PostAchievementIncrement("ten", 3);
  EXPECT_EQ(Count("Update Score Success 1500"), 0) << "answered inside the call";
  Settle();
  EXPECT_EQ(Count("Update Score Success 1500"), 1);
  ASSERT_EQ(sdk().Scores().size(), 1u);
  EXPECT_EQ(sdk().Scores()[0].best, 1500);
  // Start values that fail the checks below, so a record missing from the list is caught as well
  // as a wrong one.
  int steps = -1;
  bool unlocked = false;
  for (const auto& a : sdk().Achievements()) {
    if (a.achievement == "ten") steps = a.steps;
    if (a.achievement == "first") unlocked = a.unlocked();
  }
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(unlocked);
}

TEST_F(LeaderBoardTest, ARefusedScoreLogsTheFailure) {
  Boot();
  Settle();
  ads().PostScoreToLeaderboard("", 7);  // the SDK refuses a post without a leaderboard
  Settle();
  EXPECT_EQ(Count("Update Score Fail 7"), 1);
}

TEST_F(LeaderBoardTest, SignOutWritesTheFlagEvenWhenNeverSignedIn) {
  Boot(false);
  Settle();
  // 5 is neither the expected 0 nor the default -1, so reading 0 proves that OnLogOut wrote the
  // key without a session.
  host->prefs().SetInt("wasUserLogin", 5);
  board().OnLogOut();
  EXPECT_EQ(host->prefs().GetInt("wasUserLogin", -1), 0);
  EXPECT_FALSE(board().IsLogin());
}

TEST_F(LeaderBoardTest, SignOutEndsASession) {
  Boot();
  Settle();
  ASSERT_TRUE(board().IsLogin());
  board().OnLogOut();
  EXPECT_FALSE(board().IsLogin());
  EXPECT_EQ(host->prefs().GetInt("wasUserLogin", -1), 0);
  // With the session over, a post is dropped just as it is before a sign-in.
  ads().PostScoreToLeaderboard("goals", 3);
  Settle();
  EXPECT_TRUE(sdk().Scores().empty());
}

}  // namespace
