// The phone call: pick-up in game time, lines in real time, the hand-over, and the skip.

#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/mission/OrderManager.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

// Fixture for timing the call. An active MainCanvas marks the hand-over, and the animator's
// PickPhone flag marks the pick-up.
class PhoneCallTest : public MissionTest {
 protected:
  bool HandedOver() { return g().MainCanvas->activeSelf(); }
  bool PickedUp() { return order().PoliceMan->GetComponent<engine::Animator>()->GetBool("PickPhone"); }
  int LinesShown() {
    int n = 0;
    for (auto& line : order().conversation) n += line->activeSelf() ? 1 : 0;
    return n;
  }
  /// The moment of the hand-over, in seconds after the mission began.
  double HandOverTime(double limit) {
    for (int frame = 1; frame <= static_cast<int>(limit * kFps); ++frame) {
      Frames(1);
      if (HandedOver()) return static_cast<double>(frame) / kFps;
    }
    return -1;
  }
};

// Each case needs its own host, because the level has to be in the prefs before Start. Level 1 has
// a caller with 4.5 s lines and level 3 one with 4.0 s lines.
TEST_F(PhoneCallTest, CallLastsRingingPickUpLinesAndFadeForEachCaller) {
  struct Case {
    int level;
    double lineTime;
  };
  for (const Case c : {Case{1, 4.5}, Case{3, 4.0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Statics are cleared before each new host, so singletons such as gamePlayScript::instance
    // can't still refer to the previous one.
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, c.level);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    auto* call = fresh.engine().scenes().FindObjectOfType<OrderManager>();
    const double lines = static_cast<double>(call->conversation.size());
    ASSERT_GE(lines, 3);
    // Ringing, pick-up, lines and fade in turn. With three lines at 4.5 s this is 4.0 + 4.5 + 13.5
    // + 1.6 = 23.6 s.
    const double expected = 4.0 + 4.5 + lines * c.lineTime + 1.6;
    double at = -1;
    // Stops at the first frame that shows the canvas, or after 3600 frames, which is one minute.
    // In that case the time stays at -1 and the comparison fails.
    for (int frame = 1; frame <= 60 * 60 && at < 0; ++frame) {
      fresh.Frame();
      if (gamePlayScript::instance->MainCanvas->activeSelf()) at = frame / 60.0;
    }
    // Waits end on frame boundaries, so small overshoots add up across the call. Two and a half
    // frames of slack cover them.
    EXPECT_NEAR(at, expected, 2.5 / 60.0);
  }
}

TEST_F(PhoneCallTest, LinesShowOneAtATimeWithTheCallersVoice) {
  Boot(1);  // a lady calls
  // The sample points sit just past each change: ringing ends at 4.0 s, the first line starts at
  // 8.5 and the second at 13.0. The checks fall at 4.05, 8.65 and 13.15.
  Seconds(4.05);
  EXPECT_TRUE(PickedUp());
  EXPECT_FALSE(order().RingingText->activeSelf());
  EXPECT_FALSE(order().RingingTone->activeSelf());
  EXPECT_EQ(LinesShown(), 0);
  Seconds(4.6);
  EXPECT_EQ(LinesShown(), 1);
  EXPECT_TRUE(order().conversation[0]->activeSelf());
  EXPECT_TRUE(order().audioConvoLady[0]->activeSelf());
  EXPECT_FALSE(order().audioConvoMan[0]->activeSelf());
  Seconds(4.5);
  EXPECT_FALSE(order().conversation[0]->activeSelf());
  EXPECT_TRUE(order().conversation[1]->activeSelf());
  EXPECT_FALSE(order().MusicAudio->activeSelf());
}

TEST_F(PhoneCallTest, HandOverShowsTheDrivingViewAndTheFirstSpot) {
  // Level 6 uses entry 5 of the spot array, and truck 1 must be the camera's target.
  Boot(6, 1);
  Seconds(40);
  ASSERT_TRUE(HandedOver());
  EXPECT_FALSE(g().cutScene->activeSelf());
  EXPECT_TRUE(g().drv_Cam->activeSelf());
  EXPECT_FALSE(g().CallCanvas->activeSelf());
  EXPECT_FALSE(g().imgFade->activeSelf());
  // Two members differ only in case: MainCanvas is switched active or inactive, while mainCanvas
  // carries the alpha and the interactable flag.
  EXPECT_FLOAT_EQ(g().mainCanvas->alpha, 1.0f);
  EXPECT_TRUE(g().mainCanvas->interactable);
  EXPECT_FLOAT_EQ(g().sceneCanvas->alpha, 0.0f);
  EXPECT_FALSE(g().sceneCanvas->interactable);
  EXPECT_TRUE(g().FirstParkingObj[5]->activeSelf());
  EXPECT_EQ(g().drv_Cam->GetComponent<vehicle::ChaseCamera>()->target.Get(), &truck(1).transform());
  EXPECT_EQ(g().TowTruckDiveControl->GetComponent<vehicle::DashboardDisplay>()->displayType,
            vehicle::DashboardDisplay::DisplayType::Full);
  EXPECT_FALSE(order().PoliceMan->activeSelf());
  EXPECT_TRUE(order().MusicAudio->activeSelf());
  EXPECT_TRUE(order().SoundAudio->activeSelf());
  EXPECT_TRUE(g().ObjectiveDialougeBox->activeInHierarchy());
  // With the objective box still open, isTimeStart must remain false.
  EXPECT_FALSE(g().isTimeStart);
}

TEST_F(PhoneCallTest, SkipDuringALineHandsOverAtOnceAndNoMoreLinesFollow) {
  Boot(1);
  // Ten seconds falls inside the first line, which runs from 8.5 to 13.0 s.
  Seconds(10);
  ASSERT_EQ(LinesShown(), 1);
  order().SkipCall();
  EXPECT_TRUE(HandedOver());
  EXPECT_FALSE(g().imgFade->activeSelf());
  const int shown = LinesShown();  // the line on screen stays as it was
  // Thirty seconds would be enough for the next lines to appear if the skip had left the sequence
  // running.
  Seconds(30);
  EXPECT_EQ(LinesShown(), shown);
  for (std::size_t i = 1; i < order().conversation.size(); ++i) EXPECT_FALSE(order().conversation[i]->activeSelf());
}

TEST_F(PhoneCallTest, SkipBeforeThePickUpCancelsTheCall) {
  Boot(1);
  // One second is well before the pick-up at four, so the phone is still ringing and the skip has
  // to silence it too.
  Seconds(1);
  order().SkipCall();
  ASSERT_TRUE(HandedOver());
  EXPECT_FALSE(order().RingingTone->activeSelf());
  EXPECT_FALSE(order().RingingText->activeSelf());
  g().OKObjectiveDialouge();
  // Long enough for the pick-up, lines and fade to show themselves if any were still scheduled. A
  // late fade would also cover the driving view again.
  Seconds(40);
  EXPECT_FALSE(PickedUp());
  EXPECT_EQ(LinesShown(), 0);
  EXPECT_FALSE(g().imgFade->activeSelf());
  EXPECT_TRUE(g().MainCanvas->activeSelf());
  EXPECT_TRUE(g().FirstParkingObj[0]->activeSelf());
}

TEST_F(PhoneCallTest, HandOverRunsOncePerMission) {
  Boot(1);
  Frames(1);
  order().SkipCall();
  g().OKObjectiveDialouge();
  // TaskSetter hides the first spot, so a second hand-over would give itself away by showing it
  // again. The handedOver flag records that the first one has run.
  g().TaskSetter();  // the first spot is gone once the crane phase begins
  order().SkipCall();
  EXPECT_FALSE(g().FirstParkingObj[0]->activeSelf());
  EXPECT_TRUE(order().handedOver);
}

TEST_F(PhoneCallTest, WithoutACallerOnlyTheSkipHandsOver) {
  Boot(1);
  // Both flags are cleared after Boot but before the pick-up. The phone is still answered, but no
  // lines start, and so nothing leads on to the hand-over.
  OrderManager::LadyConvo = false;
  OrderManager::ManConvo = false;
  Seconds(40);
  EXPECT_TRUE(PickedUp());
  EXPECT_FALSE(HandedOver());
  order().SkipCall();
  EXPECT_TRUE(HandedOver());
}

}  // namespace
}  // namespace game::mission_test
