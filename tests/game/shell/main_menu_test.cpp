// The main menu (mainMenuScript in the "Main" scene): the privacy rule, the back key's
// press-again-to-exit rule, the dialogues and the store links.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/anim/Animator.h"
#include "engine/platform/UrlOpener.h"
#include "game/garage/TyreRotate.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/mainMenuScript.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

// Boots the real "Main" scene for each test and drives the menu through its public methods, the
// back key and the clock, then reads the results back from panel states, prefs, toasts, opened
// links and the quit flag. Prefs and settings that the menu must see at start are written before
// Open, which leaves the menu's singleton in m. The back-key rule runs as a table of timed
// presses; the remaining tests each walk one feature through its states in order.
class MainMenuTest : public AppTest {
 protected:
  // Stays void because ASSERT_NE needs a void function to return from. The privacy pref is set
  // before Boot, so the scene already starts as a later visit; firstVisit leaves it untouched.
  void Open(bool firstVisit = false) {
    if (!firstVisit) prefs().SetInt(keys::privacy, 1);
    Boot("Main");
    Frames(1);
    m = mainMenuScript::instance.Get();
    ASSERT_NE(m, nullptr);
  }
  // Counts exact matches of the whole text, so a repeated toast counts twice.
  int ToastCount(std::string_view text) {
    int n = 0;
    for (const auto& t : Toasts()) n += t == text;
    return n;
  }
  bool Quit() { return host.hasQuit(); }
  const std::vector<std::string>& Opened() { return host.recordingUrls()->Opened(); }

  // Null until Open has run; the scene owns the object.
  mainMenuScript* m = nullptr;
};

TEST_F(MainMenuTest, FirstVisitShowsThePrivacyNoticeInsteadOfTheAd) {
  Open(true);
  EXPECT_TRUE(m->privacyDialouge->activeSelf());
  EXPECT_FALSE(m->NativeAdObj->activeSelf());
  // Nothing has been pressed yet: showing the notice is enough to store the 1.
  EXPECT_EQ(prefs().GetInt(keys::privacy), 1);
  EXPECT_FALSE(m->settingDialouge->activeSelf());
  EXPECT_FALSE(m->exitDialouge->activeSelf());
  EXPECT_FALSE(m->rateDialouge->activeSelf());
}

TEST_F(MainMenuTest, LaterVisitsShowTheAdAndNoNotice) {
  Open();
  EXPECT_FALSE(m->privacyDialouge->activeSelf());
  EXPECT_TRUE(m->NativeAdObj->activeSelf());
  EXPECT_TRUE(Logged("cash 0"));
  EXPECT_FLOAT_EQ(E().time().timeScale(), 1.0f);
}

/// A back-key script: seconds to wait before each press, and what must follow.
struct BackCase {
  const char* name;
  // Each wait counts from the press before it: {5, 0.5, 4} presses about 5, 5.5 and 9.5 seconds
  // after Open.
  std::vector<double> waits;
  // The total over the whole sequence, not for the last press alone.
  int toasts;
  bool quits;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a case.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
class BackKey : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

// Checks run only after the last press, so the state after an earlier press is covered by the
// shorter case with the same opening waits.
TEST_P(BackKey, PressAgainToExit) {
  Open();
  const BackCase& c = GetParam();
  for (double wait : c.waits) {
    Seconds(wait);
    PressBack();
  }
  EXPECT_EQ(ToastCount("PRESS AGAIN TO EXIT"), c.toasts);
  EXPECT_EQ(Quit(), c.quits);
}

// The names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores. In {5, 0.5, 4, 0.5} the second press shows a toast, the third comes 4 seconds later
// and only arms, and the fourth shows toast number two.
INSTANTIATE_TEST_SUITE_P(
    Rule, BackKey,
    ::testing::Values(BackCase{"LateFirstPressArmsSilently", {5}, 0, false},
                      BackCase{"SecondPressShowsTheToast", {5, 0.5}, 1, false},
                      BackCase{"ThirdPressWithinThreeSecondsQuits", {5, 0.5, 1}, 1, true},
                      BackCase{"TwoEarlyPressesQuitWithoutAToast", {0.5, 1}, 0, true},
                      BackCase{"AfterTheToastALateOneArmsAgain", {5, 0.5, 4}, 1, false},
                      BackCase{"AndThePressAfterThatShowsTheToastAgain", {5, 0.5, 4, 0.5}, 2, false}),
    [](const ::testing::TestParamInfo<BackCase>& param) { return std::string(param.param.name); });

TEST_F(MainMenuTest, BackKeyDoesNothingWhileAPanelIsOpen) {
  Open();
  for (auto* panel : {&m->Settings, &m->shop, &m->freecash}) {
    m->settingButtonClicked();
    if (panel != &m->Settings) {
      m->settingDialouge->SetActive(false);
      (*panel)->SetActive(true);
    }
    // Five seconds puts the first press on the late path of the table, where an unblocked second
    // press would show a toast.
    Seconds(5);
    PressBack();
    PressBack();
    EXPECT_EQ(m->isEscapeCount, 0) << (*panel)->name;
    EXPECT_FALSE(Quit());
    (*panel)->SetActive(false);
    // Closes both, so the next round is blocked by its own panel alone.
    m->settingDialouge->SetActive(false);
  }
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(MainMenuTest, PrivacyNoticeBlocksTheBackKeyOnTheFirstVisit) {
  Open(true);
  PressBack();
  PressBack();
  EXPECT_FALSE(Quit());
  m->privacyDialouge->SetActive(false);
  // No long wait comes before these, so two presses quit without a toast, as in the table's early
  // case.
  PressBack();
  PressBack();
  EXPECT_TRUE(Quit());
}

TEST_F(MainMenuTest, LikeOpensTheStorePageOnceRated) {
  Open();
  m->likeButtonClicked();
  EXPECT_TRUE(m->RateUsDialogue->activeSelf());
  EXPECT_TRUE(Opened().empty());
  // Closed by hand, so that finding it closed after the next click proves the click did not reopen
  // it.
  m->RateUsDialogue->SetActive(false);
  prefs().SetInt(keys::RateUsSubmitted, 1);
  m->likeButtonClicked();
  EXPECT_FALSE(m->RateUsDialogue->activeSelf());
  // Stops the test before Opened()[0] could read an empty list.
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], "https://play.google.com/store/apps/details?id=" + host.settings().Get("identifier"));
}

TEST_F(MainMenuTest, StoreLinksComeFromTheSettings) {
  host.settings().Override("storeDeveloperPage", "https://example.org/dev");
  Open();
  m->moreButtonClicked();
  m->PrivacyPolicyLink("https://example.org/privacy");
  // Comparing the whole list also checks the order and that no other link was opened.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/dev", "https://example.org/privacy"}));
}

TEST_F(MainMenuTest, DialoguesOpenAndClose) {
  Open();
  m->rateButtonClicked();
  EXPECT_TRUE(m->rateDialouge->activeSelf());
  m->exitButtonClicked();
  EXPECT_FALSE(m->rateDialouge->activeSelf());
  EXPECT_TRUE(m->exitDialouge->activeSelf());
  m->noExitDialouge();
  EXPECT_FALSE(m->exitDialouge->activeSelf());
  // Opened again because the exit button closed it; otherwise the check after laterButtonClicked
  // would pass without testing anything.
  m->rateButtonClicked();
  m->laterButtonClicked();
  EXPECT_FALSE(m->rateDialouge->activeSelf());
  m->exitButtonClicked();
  m->yesExitDialouge();
  EXPECT_TRUE(Quit());
}

TEST_F(MainMenuTest, PlayShowsLoadingAndHeadsForTheGarage) {
  Open();
  m->playButtonClicked();
  EXPECT_TRUE(m->Loading->activeSelf());
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "VehicleSelection");
  m->LoadingFalse();
  EXPECT_FALSE(m->Loading->activeSelf());
}

TEST_F(MainMenuTest, TyreRotateOffStopsEveryWheelAndIdlesTheWorker) {
  Open();
  auto wheels = E().scenes().FindObjectsOfType<TyreRotate>(true);
  ASSERT_EQ(wheels.size(), 6u);
  // A copy, not a reference, so it keeps the old rotation while the wheel turns.
  const glm::quat before = wheels[0]->transform().localRotation();
  Frames(1);
  // Shows that the wheel turns at first, which gives the standstill check below its meaning.
  EXPECT_NE(wheels[0]->transform().localRotation(), before);
  m->tyreRotateOff();
  for (TyreRotate* w : wheels) EXPECT_FALSE(w->enabled());
  const glm::quat stopped = wheels[0]->transform().localRotation();
  Frames(3);
  EXPECT_EQ(wheels[0]->transform().localRotation(), stopped);
  EXPECT_TRUE(m->worker->GetComponent<engine::Animator>()->GetBool("idle"));
}

TEST_F(MainMenuTest, CashIsRedrawnEveryFrame) {
  prefs().SetInt(keys::TotalEarning, 1250);
  Open();
  EXPECT_EQ(m->cashText->text, "1250");
  // Changed behind the menu's back: one frame must pick it up, and a negative sum is shown as it
  // is.
  prefs().SetInt(keys::TotalEarning, -7);
  Frames(1);
  EXPECT_EQ(m->cashText->text, "-7");
  EXPECT_EQ(m->storeCoins->text, "-7");
}

TEST_F(MainMenuTest, FreeCashNeedsTheNetwork) {
  Open();
  host.scriptedReachability()->Set(engine::NetworkReachability::NotReachable);
  m->WatchVideo();
  EXPECT_EQ(ToastCount("No Internet Connection"), 1);
  // Asks for the key itself, since a missing key and a stored 0 could read alike through GetInt.
  EXPECT_FALSE(prefs().HasKey(keys::FreeCash));
  host.scriptedReachability()->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  m->WatchVideo();
  EXPECT_EQ(prefs().GetInt(keys::FreeCash), 1);
}

}  // namespace
}  // namespace game::menus_test
