// Level selection (levelSelectionScript and the levels_Move pager in the "LevelSelection"
// scene): unlocked, cleared and new levels, picking, playing, the hand hint, bad stored values.

#include <gtest/gtest.h>

#include <ostream>

#include "game/garage/levelSelectionScript.h"
#include "game/garage/levels_Move.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/PrefKeys.h"
#include "engine/core/RectTransform.h"
#include "packages/tween/Tween.h"
#include "tests/support/MenusFixture.h"
#include "ui/effects/BubbleFast.h"

namespace game::menus_test {
namespace {

// Loads the level selection scene with chosen stored values and checks what levelSelectionScript
// makes of them, then drives its handlers and those of the levels_Move pager directly. The stored
// totalLevels decides which buttons are cleared, new or locked, and a pick stores CurrentLevel for
// the mission to come. Button indexes start at 0 while stored levels start at 1, so index i stands
// for level i + 1 throughout. Values that start-up depends on must be written before Open, which
// runs the first frame. Typed text, delayed loading and the sway need simulated time to pass
// before they are read.
class LevelSelectionTest : public AppTest {
 protected:
  // Fetches the script after the first frame, so tests see the buttons as start-up left them.
  void Open() {
    Boot("LevelSelection");
    Frames(1);
    s = &Get<levelSelectionScript>();
  }
  // Takes an index from 0 and does not check the range, as do the helpers below that build on it.
  engine::GameObject& Button(int i) const { return *s->levels[static_cast<std::size_t>(i)]; }
  // Relies on the button's child at index 1 carrying the Text. Reordering the children in the
  // scene builder would break this lookup.
  std::string Label(int i) const {
    return Button(i).transform().GetChild(1)->gameObject().GetComponent<engine::Text>()->text;
  }
  bool Pressable(int i) const { return Button(i).GetComponent<engine::Button>()->interactable; }
  // Reads the enabled flag of the BubbleFast component, not the size of the button, so it needs no
  // frames to pass.
  bool Pulsing(int i) const { return Button(i).GetComponent<BubbleFast>()->enabled(); }
  bool Locked(int i) const { return s->locks[static_cast<std::size_t>(i)]->activeSelf(); }
  bool Highlighted(int i) const { return s->hover_Levels[static_cast<std::size_t>(i)]->activeSelf(); }
  /// Runs frames until the objective has been typed out.
  std::string Typed() {
    // Four seconds must outlast the typing of the longest objective tested. Slower typing or
    // longer texts would need a longer wait, or a partial text is returned.
    Seconds(4);
    return s->MissionDescription->gameObject().GetComponent<engine::Text>()->text;
  }

  // Null until Open has set it.
  levelSelectionScript* s = nullptr;
};

// One stored value and the state it should lead to.
struct UnlockCase {
  std::optional<int> stored;  // totalLevels, or none
  int newest;                 // the level that reads "NEW"
  // The value totalLevels must hold after start-up. None means that the key must still be absent.
  std::optional<int> writtenBack;
  // Text expected in the log, or null to leave the log unchecked.
  const char* logged;
};
// Keeps failure messages readable. It has to stay in the namespace of UnlockCase for GoogleTest to
// find it.
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "totalLevels " << (c.stored ? std::to_string(*c.stored) : std::string("unset"));
}
class LevelUnlocks : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlocks, PassedLevelsAreClearedTheNewestIsNewTheRestLocked) {
  const UnlockCase& c = GetParam();
  if (c.stored) prefs().SetInt(keys::totalLevels, *c.stored);
  Open();
  const int n = c.newest;
  // With 5 stored, levels 1 to 4 read "Cleared", level 5 reads "NEW", pulses and is highlighted,
  // and levels 6 to 20 are locked with an empty label.
  for (int i = 0; i < keys::kLevelCount; ++i) {
    const int level = i + 1;
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(Label(i), level < n ? "Cleared" : level == n ? "NEW" : "");
    EXPECT_EQ(Locked(i), level > n);
    // Exact opposite of the lock: the newest level can be pressed as well as the cleared ones.
    EXPECT_EQ(Pressable(i), level <= n);
    EXPECT_EQ(Pulsing(i), level == n);
    EXPECT_EQ(Highlighted(i), level == n);
  }
  if (c.writtenBack) {
    EXPECT_EQ(prefs().GetInt(keys::totalLevels), *c.writtenBack);
  } else {
    // An unset total is treated as level 1 without being stored.
    EXPECT_FALSE(prefs().HasKey(keys::totalLevels));
  }
  if (c.logged) {
    EXPECT_TRUE(Logged(c.logged));
  }
  EXPECT_FALSE(prefs().HasKey(keys::CurrentLevel)) << "start-up does not write CurrentLevel";
}

// Stored values are brought into the range 1 to 20 and written back: 21 and 500 become 20, while 0
// and -3 become 1 and are logged. The rows on either side of a limit pin down where it lies.
INSTANTIATE_TEST_SUITE_P(Stored, LevelUnlocks,
                         ::testing::Values(UnlockCase{std::nullopt, 1, std::nullopt, nullptr},
                                           UnlockCase{5, 5, 5, nullptr}, UnlockCase{20, 20, 20, nullptr},
                                           UnlockCase{21, 20, 20, nullptr}, UnlockCase{500, 20, 20, nullptr},
                                           UnlockCase{0, 1, 1, "stored totalLevels 0 is below 1"},
                                           UnlockCase{-3, 1, 1, "stored totalLevels -3 is below 1"}));

TEST_F(LevelSelectionTest, StartTypesTheNewestLevelsObjective) {
  prefs().SetInt(keys::totalLevels, 20);
  Open();
  // Stops the test before index 19 is read from a shorter list.
  ASSERT_EQ(s->ObjectivesOfMission.size(), 20u);
  EXPECT_EQ(Typed(), s->ObjectivesOfMission[19]);
  EXPECT_FALSE(Logged("no objective"));
}

TEST_F(LevelSelectionTest, PickingALevelStoresItAndMovesPulseAndHighlight) {
  prefs().SetInt(keys::totalLevels, 5);
  Open();
  // Play cannot be pressed until a level has been picked, even though the newest one is already
  // highlighted.
  EXPECT_FALSE(s->PlayButton->GetComponent<engine::Button>()->interactable);
  // Index 2 is stored as level 3. Pulse and highlight leave index 4, where start-up put them, and
  // no second button may keep either.
  s->LevelButtonClicked(2);
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel), 3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Pulsing(i), i == 2) << i;
    EXPECT_EQ(Highlighted(i), i == 2) << i;
  }
  EXPECT_TRUE(s->PlayButton->GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(Typed(), s->ObjectivesOfMission[2]);
  // Tied to the wording of the third objective, so a change to that text has to be made here too.
  EXPECT_NE(s->ObjectivesOfMission[2].find("250 seconds"), std::string::npos) << "the mission's own time limit";
}

TEST_F(LevelSelectionTest, TwoQuickPicksEndWithTheSecondObjectiveWhole) {
  prefs().SetInt(keys::totalLevels, 5);
  Open();
  s->LevelButtonClicked(0);
  // The second pick comes 30 frames after the first. The final text must be the fourth objective
  // alone, with no letters mixed in from the first typing.
  Frames(30);
  s->LevelButtonClicked(3);
  EXPECT_EQ(Typed(), s->ObjectivesOfMission[3]);
}

TEST_F(LevelSelectionTest, ALevelButtonThatDoesNotExistIsIgnored) {
  Open();
  // Valid indexes run from 0 to 19, so 20 is the first one past the end.
  for (int bad : {-1, 20, 25}) s->LevelButtonClicked(bad);
  EXPECT_FALSE(prefs().HasKey(keys::CurrentLevel));
  EXPECT_TRUE(Logged("there is no level button 25"));
}

TEST_F(LevelSelectionTest, PlayWithoutPickingKeepsTheStoredLevelOrStoresOne) {
  Open();
  // Called directly, as the button itself is not interactable before a pick. With no level stored,
  // the handler stores 1.
  s->playButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel), 1);
  EXPECT_TRUE(s->Loading->activeSelf());
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "GamePlay");
  // A level that is already stored must survive the press, here 7.
  prefs().SetInt(keys::CurrentLevel, 7);
  s->playButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel), 7);
}

TEST_F(LevelSelectionTest, BackGoesToTheGarage) {
  Open();
  s->BackButtonClicked();
  // Checks the target handed to the loading manager and does not wait for the scene to change.
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "VehicleSelection");
}

TEST_F(LevelSelectionTest, HandHintShowsUntilHandCheckRuns) {
  Open();
  EXPECT_TRUE(s->LevelHand->activeSelf());
  s->HandCheck();
  EXPECT_FALSE(s->LevelHand->activeSelf());
  EXPECT_EQ(prefs().GetInt(keys::HandFirstCheck), 1);
  // Shown again by hand, so that a second call which still acted would be noticed by hiding it.
  s->LevelHand->SetActive(true);
  s->HandCheck();  // only the first call acts
  EXPECT_TRUE(s->LevelHand->activeSelf());
}

TEST_F(LevelSelectionTest, HandHintStaysHiddenOnLaterVisits) {
  // Written before Open, because the hint is already hidden after the first frame.
  prefs().SetInt(keys::HandFirstCheck, 1);
  Open();
  EXPECT_FALSE(s->LevelHand->activeSelf());
}

TEST_F(LevelSelectionTest, LoadingFalseLoadsTheMissionDirectlyHalfASecondLater) {
  Open();
  s->LoadingFalse();
  EXPECT_FALSE(s->Loading->activeSelf());
  // The two waits bracket the delay: nothing has loaded after 0.4 s, and the mission is active
  // after 0.6 s in all.
  Seconds(0.4);
  EXPECT_EQ(E().scenes().activeScene()->name, "LevelSelection");
  Seconds(0.2);
  EXPECT_EQ(E().scenes().activeScene()->name, "GamePlay");
}

TEST_F(LevelSelectionTest, PagerWrapsRoundBothWays) {
  Open();
  auto& pager = Get<levels_Move>();
  // Two pages make both directions wrap: left from 0 gives 1, and right from 1 gives 0.
  ASSERT_EQ(pager.levelList.size(), 2u);
  EXPECT_TRUE(pager.levelList[0]->activeSelf());
  EXPECT_FALSE(pager.levelList[1]->activeSelf());
  pager.LeftButtonClicked();
  EXPECT_EQ(pager.index, 1);
  EXPECT_TRUE(pager.levelList[1]->activeSelf());
  EXPECT_FALSE(pager.levelList[0]->activeSelf());
  EXPECT_TRUE(Logged("indexLeft: 1"));
  pager.RightButtonClicked();
  EXPECT_EQ(pager.index, 0);
  EXPECT_TRUE(Logged("indexRight: 0"));
  EXPECT_TRUE(pager.levelList[0]->activeSelf());
}

TEST_F(LevelSelectionTest, EachLeftPressAddsOneMoreSwayAndRightNone) {
  Open();
  auto& pager = Get<levels_Move>();
  // An unchecked cast, which holds as long as the pager sits on a UI object with a RectTransform.
  auto& rect = static_cast<engine::RectTransform&>(pager.transform());
  const float x0 = rect.anchoredPosition.x;
  pager.RightButtonClicked();
  Seconds(1.1);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, x0) << "the right button starts no sway";
  // Asked separately from the position, since a tween could exist without having moved anything
  // yet.
  EXPECT_FALSE(tween::IsTweening(pager.gameObject()));
  pager.LeftButtonClicked();
  // The position is sampled 1.1, 2.1 and 3.1 s after the press and found at the far end, back at
  // the start and at the far end again.
  Seconds(1.1);
  EXPECT_NEAR(rect.anchoredPosition.x - x0, levels_Move::kSwayDistance, 0.01f);
  Seconds(1.0);
  EXPECT_NEAR(rect.anchoredPosition.x, x0, 0.01f) << "and back: a ping-pong";
  Seconds(1.0);
  EXPECT_NEAR(rect.anchoredPosition.x - x0, levels_Move::kSwayDistance, 0.01f) << "for ever";
  pager.LeftButtonClicked();
  // Cancel returns how many tweens it removed. The first press left one running and the second
  // added another, so 2 shows that a press does not replace the earlier sway.
  EXPECT_EQ(tween::Cancel(pager.gameObject()), 2) << "each press adds one more sway";
}

}  // namespace
}  // namespace game::menus_test
