// The result screen: outcome dialogues, stars, the buttons and the rating.

#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/UrlOpener.h"
#include "game/mission/CoinCounter.h"
#include "game/mission/RateUs.h"
#include "game/mission/gameComplete_Fail.h"
#include "game/mission/starFxController.h"
#include "game/settings/GameAudio.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// Fixture that opens the result scene directly from stored prefs, with no mission played. Show
// must run first, since the helpers go through the screen pointer it sets.
class ResultTest : public MissionTest {
 protected:
  // Writes the outcome, seconds, coins and level before Start, because the screen reads them as it
  // opens. After a win CurrentLevel already names the next level, so the default of 8 stands for a
  // win on level 7.
  void Show(const std::string& outcome, int seconds = 120, int coins = 700, int level = 8) {
    prefs().SetString(keys::LevelCompletion, outcome);
    prefs().SetInt(keys::TimerLeft, seconds);
    prefs().SetInt(keys::LevelEarning, coins);
    prefs().SetInt(keys::CurrentLevel, level);
    ASSERT_TRUE(host.Start(std::string("Complete_Failed")));
    Frames(1);
    screen = E().scenes().FindObjectOfType<gameComplete_Fail>(true);
    ASSERT_NE(screen, nullptr);
  }
  // Both lookups go through objects of the loaded screen, so they are made afresh on each call and
  // not kept across scenes.
  starFxController& stars() { return *screen->StarsObj->GetComponent<starFxController>(); }
  RateUs& rate() { return *screen->RateUsDialogue->GetComponentInChildren<RateUs>(true); }
  int StarsShown() {
    int n = 0;
    for (auto& s : stars().starFX) n += s->activeSelf() ? 1 : 0;
    return n;
  }
  // The host records opened links, so the tests can check addresses without a browser.
  const std::vector<std::string>& Opened() { return host.recordingUrls()->Opened(); }

  gameComplete_Fail* screen = nullptr;
};

TEST(ResultStars, StarsFollowTheSecondsTaken) {
  struct Case {
    int seconds, stars;
  };
  // The cases sit on both sides of each limit: above 90 gives three stars, above 40 gives two, and
  // anything lower still gives one.
  const Case cases[] = {{91, 3}, {200, 3}, {90, 2}, {41, 2}, {40, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(gameComplete_Fail::StarsFor(c.seconds), c.stars) << c.seconds;
}

struct OutcomeSound {
  const char* outcome;
  std::string_view clip;  // empty: no effect
};
// GoogleTest finds this by argument lookup and uses it to print the parameter, so a failing case
// shows its outcome instead of raw bytes.
void PrintTo(const OutcomeSound& c, std::ostream* os) { *os << '"' << c.outcome << '"'; }
class ResultSound : public ResultTest, public ::testing::WithParamInterface<OutcomeSound> {};

TEST_P(ResultSound, TheDialogueOpensWithItsSound) {
  Show(GetParam().outcome);
  std::vector<std::string> effects;
  // Only one-shot plays count as effects, which leaves other playback out. Comparing whole lists
  // also catches an extra sound or one on the wrong group.
  for (const auto& p : host.audio().history())
    if (p.oneShot) effects.push_back(p.clip + " on " + p.group);
  std::vector<std::string> expected;
  if (!GetParam().clip.empty()) expected.push_back(std::string(GetParam().clip) + " on Sound");
  EXPECT_EQ(effects, expected);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ResultSound,
                         ::testing::Values(OutcomeSound{"LevelCompleted", game::audio::Success},
                                           OutcomeSound{"LevelFailed", game::audio::Failed},
                                           OutcomeSound{"", {}}));

TEST_F(ResultTest, CompletionShowsSecondsCoinsAndStars) {
  Show("LevelCompleted", 142, 1200);
  EXPECT_TRUE(screen->GameCompleteDialogue->activeSelf());
  EXPECT_FALSE(screen->gameFailDialogue->activeSelf());
  // The label has two spaces before SEC, and the comparison is exact.
  EXPECT_EQ(screen->timeTextComp->text, "142  SEC");
  EXPECT_EQ(screen->CompletionText->text, "1200 COINS");
  EXPECT_EQ(stars().ea, 3);
}

// Sixty seconds earn two stars. Checks are relative to the scene's own delay, at 0.9, 1.1, 2.1 and
// 5.1 delays, so changing that value doesn't break the test.
TEST_F(ResultTest, StarsShowOneByOneDelayApart) {
  Show("LevelCompleted", 60);
  const float delay = stars().delay;
  ASSERT_GT(delay, 0.0f);
  EXPECT_EQ(StarsShown(), 0);
  Seconds(delay * 0.9);
  EXPECT_EQ(StarsShown(), 0);
  Seconds(delay * 0.2);
  EXPECT_EQ(StarsShown(), 1);
  Seconds(delay);
  EXPECT_EQ(StarsShown(), 2);
  Seconds(delay * 3);
  // Three more delays leave room for a third star, which must not come.
  EXPECT_EQ(StarsShown(), 2);
  EXPECT_TRUE(stars().isEnd);
}

struct OutcomeCar {
  const char* outcome;
  bool car;
};
void PrintTo(const OutcomeCar& c, std::ostream* os) { *os << '"' << c.outcome << '"'; }
class ResultYard : public ResultTest, public ::testing::WithParamInterface<OutcomeCar> {};

// The object must exist whatever the outcome; just its active flag differs.
TEST_P(ResultYard, TheTowedCarStandsInTheYardAfterACompletionOnly) {
  Show(GetParam().outcome);
  ASSERT_NE(screen->towedCar, nullptr);
  EXPECT_EQ(screen->towedCar->activeSelf(), GetParam().car);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ResultYard,
                         ::testing::Values(OutcomeCar{"LevelCompleted", true}, OutcomeCar{"LevelFailed", false},
                                           OutcomeCar{"", false}));

TEST_F(ResultTest, FailureShowsTheFailureDialogue) {
  Show("LevelFailed");
  EXPECT_TRUE(screen->gameFailDialogue->activeSelf());
  EXPECT_FALSE(screen->GameCompleteDialogue->activeSelf());
  EXPECT_FALSE(screen->StarsObj->activeInHierarchy());
  // After a completion the rating prompt is up within 0.65 s, so a full second is enough to show
  // that a failure doesn't bring it.
  Seconds(1);
  EXPECT_FALSE(screen->RateUsDialogue->activeSelf());
}

// Two cases look alike but differ: a reason that was never stored and one that isn't recognised.
// Both must fall back to the same general line.
struct FailReasonCase {
  const char* reason;  // nullptr: never written
  const char* shown;   // the failure dialogue's reason line
};
void PrintTo(const FailReasonCase& c, std::ostream* os) { *os << (c.reason ? c.reason : "(none)"); }
class FailReason : public ResultTest, public ::testing::WithParamInterface<FailReasonCase> {};

TEST_P(FailReason, TheFailureDialogueSaysWhichLimitEndedTheMission) {
  // The reason has to be stored before Show, which starts the scene that reads it.
  if (GetParam().reason) prefs().SetString(keys::LevelFailReason, GetParam().reason);
  Show("LevelFailed");
  ASSERT_NE(screen->failReasonText.Get(), nullptr);
  EXPECT_EQ(screen->failReasonText->text, GetParam().shown);
  EXPECT_TRUE(screen->failReasonText->gameObject().activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Reasons, FailReason,
                         ::testing::Values(FailReasonCase{"TimeOver", "OUT OF TIME: the clock ran out."},
                                           FailReasonCase{"CrashLimit", "TOO MANY CRASHES: the limit was reached."},
                                           FailReasonCase{nullptr, "The clock ran out or the truck crashed too often."},
                                           FailReasonCase{"Nonsense",
                                                          "The clock ran out or the truck crashed too often."}),
                         [](const auto& p) { return std::string(p.param.reason ? p.param.reason : "NotWritten"); });

// A reason may linger from an earlier failure. A completion must not copy it into the text, even
// though the dialogue is hidden.
TEST_F(ResultTest, ACompletionLeavesTheFailReasonUnread) {
  prefs().SetString(keys::LevelFailReason, "TimeOver");
  Show("LevelCompleted");
  EXPECT_FALSE(screen->gameFailDialogue->activeSelf());
  EXPECT_NE(screen->failReasonText->text, "OUT OF TIME: the clock ran out.");
}

TEST_F(ResultTest, AnyOtherOutcomeShowsNothingButTheButtonsStillWork) {
  Show("Garbage");
  EXPECT_FALSE(screen->gameFailDialogue->activeSelf());
  EXPECT_FALSE(screen->GameCompleteDialogue->activeSelf());
  // The unknown value is logged with its text, which makes a wrong outcome traceable although the
  // screen shows neither dialogue.
  EXPECT_TRUE(LoggedContaining("LevelCompletion \"Garbage\""));
  screen->HomeButtonClicked();
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Main");
}

// The display is held at zero, while the log keeps the raw -5. Zero seconds still earn the minimum
// of one star.
TEST_F(ResultTest, NegativeSecondsShowAsNoneWithOneStar) {
  Show("LevelCompleted", -5);
  EXPECT_EQ(screen->timeTextComp->text, "0  SEC");
  EXPECT_EQ(stars().ea, 1);
  EXPECT_TRUE(LoggedContaining("TimerLeft -5"));
}

TEST_F(ResultTest, RatingPromptOpensUntilTheRatingIsSubmitted) {
  Show("LevelCompleted");
  EXPECT_FALSE(screen->RateUsDialogue->activeSelf());
  // The prompt isn't there on the first frame but must have opened by 0.65 s.
  Seconds(0.65);
  EXPECT_TRUE(screen->RateUsDialogue->activeSelf());
}

TEST_F(ResultTest, NoRatingPromptOnceSubmitted) {
  // Set before the scene starts; two seconds then goes well past the prompt's usual moment.
  prefs().SetInt(keys::RateUsSubmitted, 1);
  Show("LevelCompleted");
  Seconds(2);
  EXPECT_FALSE(screen->RateUsDialogue->activeSelf());
}

// CurrentLevel already points at level 8 after the win, so replaying means stepping back to 7
// before the mission scene loads.
TEST_F(ResultTest, RestartAfterACompletionReplaysTheLevelJustCompleted) {
  Show("LevelCompleted", 100, 700, 8);
  screen->RestartButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel, 0), 7);
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "GamePlay");
  EXPECT_TRUE(screen->Loading->activeSelf());
}

// Stepping back from the smallest int would overflow, which is undefined for signed values in C++.
// The level must therefore stay where it is.
TEST_F(ResultTest, RestartAfterACompletionStaysAtTheSmallestInt) {
  Show("LevelCompleted", 100, 700, std::numeric_limits<int>::min());
  screen->RestartButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel, 0), std::numeric_limits<int>::min());
}

// A failure doesn't advance CurrentLevel, so this button leaves 7 alone, unlike the restart after
// a completion.
TEST_F(ResultTest, RestartAfterAFailureReplaysTheSameLevel) {
  Show("LevelFailed", 0, 0, 7);
  screen->RestartFailedClicked();
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel, 0), 7);
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "GamePlay");
}

// The stored level is the one after the win. At 20 there is still a level to choose, while 21
// means level 20, the last, has been won.
TEST_F(ResultTest, NextGoesToLevelSelectionOrHomeAfterTheCampaign) {
  struct Case {
    int level;
    const char* scene;
  };
  for (const Case c : {Case{8, "LevelSelection"}, Case{20, "LevelSelection"}, Case{21, "Main"}}) {
    SCOPED_TRACE(c.level);
    // A fresh host per case, with statics cleared first, keeps LoadingManager::instance from
    // naming the scene of the case before.
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetString(keys::LevelCompletion, "LevelCompleted");
    fresh.prefs().SetInt(keys::CurrentLevel, c.level);
    ASSERT_TRUE(fresh.Start(std::string("Complete_Failed")));
    fresh.Frame();
    // Time is stopped on purpose: the button must set the scale back to 1, or the next scene would
    // start frozen.
    fresh.engine().time().set_timeScale(0.0f);
    fresh.engine().scenes().FindObjectOfType<gameComplete_Fail>(true)->NextButtonClicked();
    EXPECT_FLOAT_EQ(fresh.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(LoadingManager::instance->loadingSceneName, c.scene);
  }
}

// The link comes from the caller and is opened unchanged. The press is stored and the prompt
// closes.
TEST_F(ResultTest, RateNowOpensTheLinkAndRemembersThePress) {
  Show("LevelCompleted");
  Seconds(1);
  screen->RateNow("https://example.org/rate");
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], "https://example.org/rate");
  EXPECT_EQ(prefs().GetInt(keys::RateButtonPressed, 0), 1);
  EXPECT_FALSE(screen->RateUsDialogue->activeSelf());
}

TEST_F(ResultTest, FourOrFiveStarsOfferTheSubmitButton) {
  Show("LevelCompleted");
  Seconds(1);
  RateUs& r = rate();
  // The order matters: going from 5 down to 3 and 1 proves that the submit button hides again and
  // that filled stars turn empty, not just the reverse.
  for (int k : {4, 5, 3, 1}) {
    r.Rate(k);
    EXPECT_EQ(r.SubmitButton->activeSelf(), k > 3) << k;
    EXPECT_EQ(prefs().GetInt(keys::StarsRated, 0), k);
    for (std::size_t i = 0; i < r.Stars.size(); ++i) {
      auto* img = r.Stars[i]->gameObject().GetComponent<engine::Image>();
      // The first k stars are filled. For k = 3, indices 0 to 2 show the filled sprite and the
      // rest the empty one.
      EXPECT_EQ(img->sprite, static_cast<int>(i) < k ? r.FilledStar : r.star) << k << " star " << i;
    }
  }
}

TEST_F(ResultTest, SubmitOpensTheStorePageAndNeverAsksAgain) {
  Show("LevelCompleted");
  Seconds(1);
  // Rating comes first because the submit button is offered for four stars or more. The stored
  // flag is what keeps the prompt away on later visits.
  rate().Rate(5);
  rate().Submit();
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], "https://play.google.com/store/apps/details?id=com.roadside.towtruck");
  EXPECT_EQ(prefs().GetInt(keys::RateUsSubmitted, 0), 1);
  EXPECT_FALSE(rate().MainPanel->activeSelf());
}

TEST_F(ResultTest, PanelRemembersTheLastRating) {
  // Stored before the scene starts, so the panel has to draw it without a new press: stars 0 and 1
  // filled, the others empty.
  prefs().SetInt(keys::StarsRated, 2);
  Show("LevelCompleted");
  Seconds(1);
  RateUs& r = rate();
  for (std::size_t i = 0; i < r.Stars.size(); ++i) {
    EXPECT_EQ(r.Stars[i]->gameObject().GetComponent<engine::Image>()->sprite, i < 2 ? r.FilledStar : r.star) << i;
  }
}

// The reward text and the counter are separate. The text is right from the first frame, while the
// counter starts at +0 and climbs.
TEST_F(ResultTest, RewardTextIsExactOnTheFirstFrameWhileTheCounterCountsUpToIt) {
  Show("LevelCompleted", 120, 700);
  ASSERT_NE(screen->coinCounter, nullptr);
  CoinCounter& counter = *screen->coinCounter;
  EXPECT_EQ(screen->CompletionText->text, "700 COINS");
  EXPECT_EQ(counter.counterText->text, "+0");
  int last = 0;
  bool between = false;
  // Runs until the counter finishes, with a limit of four seconds so a stuck counter fails instead
  // of hanging the test.
  for (int frame = 0; frame < 4 * kFps && !counter.Finished(); ++frame) {
    Frames(1);
    EXPECT_EQ(screen->CompletionText->text, "700 COINS");
    // The count may pause but never fall or pass the reward. Seeing at least one value strictly
    // between 0 and 700 proves it was animated.
    EXPECT_GE(counter.shown, last);
    EXPECT_LE(counter.shown, 700);
    between = between || (counter.shown > 0 && counter.shown < 700);
    last = counter.shown;
  }
  EXPECT_TRUE(between) << "the count jumped straight to the reward";
  EXPECT_TRUE(counter.Finished());
  EXPECT_EQ(counter.counterText->text, "+700");
}

// Needs no scene, since CountAt works from the time passed in. With a 0.5 s delay and a 1 s
// duration, counting runs from 0.5 to 1.5 s.
TEST(ResultCoinCounter, CountsFromZeroToTheTargetAndNeverPastIt) {
  CoinCounter c;
  c.startDelay = 0.5f;
  c.duration = 1.0f;
  c.target = 1200;
  struct Case {
    float t;
    int low, high;
  };
  // The middle cases accept 1 to 1199, which leaves the shape of the curve free. The ends are
  // exact: 0 through 0.5 s and 1200 from 1.5 s on.
  const Case cases[] = {{0, 0, 0},        {0.5f, 0, 0},       {1.0f, 1, 1199},
                        {1.49f, 1, 1199}, {1.5f, 1200, 1200}, {9, 1200, 1200}};
  for (const Case& k : cases) {
    EXPECT_GE(c.CountAt(k.t), k.low) << k.t;
    EXPECT_LE(c.CountAt(k.t), k.high) << k.t;
  }
  // A negative reward is held at zero, so the counter never counts downwards.
  c.Count(-50);
  EXPECT_EQ(c.target, 0);
}

// 120 seconds earn three stars, so each of the three can be checked in turn. The pop is measured
// through the font size, as the stars are text.
TEST_F(ResultTest, StarsPopInOrderEachWithItsBell) {
  Show("LevelCompleted", 120);
  const float delay = stars().delay;
  auto StarSize = [&](int i) {
    return stars().starFX[static_cast<std::size_t>(i)]->GetComponent<engine::Text>()->fontSize;
  };
  // Sizes are read before the first star appears, because a star is enlarged while it pops and
  // would give a wrong base.
  const int base[3] = {StarSize(0), StarSize(1), StarSize(2)};
  ASSERT_GT(base[0], 0);
  auto bells = [&] {
    int n = 0;
    // The history holds other sounds too, such as the success effect, so both the clip and the
    // one-shot flag are matched.
    for (const auto& p : host.audio().history()) n += p.oneShot && p.clip == game::audio::LevelSelection ? 1 : 0;
    return n;
  };
  EXPECT_EQ(bells(), 0);
  for (int k = 0; k < 3; ++k) {
    // After each delay exactly one more star and one more bell are due: k = 0 gives one, k = 2
    // gives three.
    Seconds(delay);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stars().starFX[i]->activeSelf(), i <= k) << "after star " << k;
    EXPECT_EQ(bells(), k + 1);
    // The new star shows large and settles to its size.
    EXPECT_GT(StarSize(k), base[k] * 1.05) << "star " << k;
  }
  // A second later the last star has settled. Sizes must match the base exactly, and no further
  // bell may have rung.
  Seconds(1);
  EXPECT_EQ(bells(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StarSize(i), base[i]) << "star " << i;
}

// True when the rectangles share some area. The comparisons are strict, so touching edges don't
// count: one spanning 0 to 10 and another starting at 10 don't overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(ResultTest, RatingPromptLeavesTheSecondsCoinsAndStarsInView) {
  Show("LevelCompleted", 120);
  // Gives the prompt and all three stars time to appear, so the layout is checked in its final
  // state.
  Seconds(2);
  ASSERT_TRUE(screen->RateUsDialogue->activeSelf());
  // The cast is unchecked and holds for UI objects, whose transform is a RectTransform. World
  // rectangles put items with different parents into one space.
  auto rectOf = [](engine::GameObject& o) { return static_cast<engine::RectTransform&>(o.transform()).worldRect(); };
  engine::GameObject* box = rate().MainPanel.Get();
  ASSERT_NE(box, nullptr);
  const engine::Rect prompt = rectOf(*box);
  // Guards against comparing with a box that has no width, where a pass would mean little.
  EXPECT_GT(prompt.width, 0);
  std::vector<std::pair<std::string, engine::GameObject*>> kept = {{"seconds", &screen->timeTextComp->gameObject()},
                                                                   {"coins", &screen->CompletionText->gameObject()},
                                                                   {"counter", &screen->coinCounter->gameObject()}};
  // Each star gets its own label, so a failure says which one is covered.
  for (std::size_t i = 0; i < stars().starFX.size(); ++i)
    kept.emplace_back("star " + std::to_string(i), stars().starFX[i].Get());
  for (const auto& [what, o] : kept) EXPECT_FALSE(Overlap(prompt, rectOf(*o))) << what << " is under the prompt";
}

struct BestCase {
  int stored;  // -1: none
  int seconds;
  int expected;  // -1: none
};
class ResultBestStars : public ResultTest, public ::testing::WithParamInterface<BestCase> {};

// The screen opens with CurrentLevel 8, so the stars belong to level 7. Nothing may be stored for
// level 8, which hasn't been played yet.
TEST_P(ResultBestStars, AWinKeepsTheBestStarsOfItsLevel) {
  const BestCase& c = GetParam();
  if (c.stored >= 0) prefs().SetInt(keys::BestStars(7), c.stored);
  Show("LevelCompleted", c.seconds, 700, 8);  // level 7 just won
  if (c.expected < 0) {
    EXPECT_FALSE(prefs().HasKey(keys::BestStars(7)));
  } else {
    EXPECT_EQ(prefs().GetInt(keys::BestStars(7), -1), c.expected);
  }
  EXPECT_FALSE(prefs().HasKey(keys::BestStars(8)));
}

// The cases are a first win, a better one, a worse one and an equal one. In the third, 30 seconds
// earn one star and the stored three must survive.
INSTANTIATE_TEST_SUITE_P(Wins, ResultBestStars,
                         ::testing::Values(BestCase{-1, 60, 2}, BestCase{1, 120, 3}, BestCase{3, 30, 3},
                                           BestCase{2, 60, 2}));

// 120 seconds would earn three stars on a win, so an empty key shows that the failure itself
// prevented saving.
TEST_F(ResultTest, AFailureOrALevelOutsideTheCampaignKeepsNoStars) {
  Show("LevelFailed", 120, 0, 8);
  EXPECT_FALSE(prefs().HasKey(keys::BestStars(7)));
  // Levels 0 and 21 lie just outside the range of 1 to 20 and must be ignored. Level 20 is then
  // saved, which shows that the upper limit is inclusive.
  gameComplete_Fail::KeepBestStars(0, 3);
  gameComplete_Fail::KeepBestStars(21, 3);
  EXPECT_FALSE(prefs().HasKey(keys::BestStars(0)));
  EXPECT_FALSE(prefs().HasKey(keys::BestStars(21)));
  gameComplete_Fail::KeepBestStars(20, 2);
  EXPECT_EQ(prefs().GetInt(keys::BestStars(20), 0), 2);
}

}  // namespace
}  // namespace game::mission_test
