// The mission controller: creation from the stored level, bad stored keys, the tutorial, the
// clock and its time-out, the pause menu, the completion step and free cash.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UiSystem.h"
#include "game/settings/settingGamePlay.h"
#include "engine/platform/Platform.h"
#include "game/shell/LoadingManager.h"
#include "packages/vehicle/DashboardDisplay.h"
#include "tests/game/mission/MissionFixture.h"
#include "ui/effects/BubbleFast.h"

namespace game::mission_test {
namespace {

// Boots the mission scene from stored keys and follows gamePlayScript from creation through the
// tutorial, the clock and the pause menu to failure or completion. Keys that creation reads are
// written before the scene starts. Table-driven tests that need a new boot build their own AppHost
// for each case, while the others use the fixture's host through Boot. The singletons and the
// selected truck are statics shared by all hosts, so several tests call ResetStatics before
// starting the next one. Results are read back from the store, the log, the labels and the active
// scene.
struct CreationCase {
  int level;
  int allowance;
  float timeLimit;
  bool lady;
};

TEST_F(MissionTest, CreationAppliesTheLevelsRowAndShowsOnlyItsContent) {
  const CreationCase cases[] = {{1, 3, 200, true}, {3, 4, 250, false}, {20, 8, 180, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    app::AppHost fresh(Options());
    // Must come before Start, since the level is chosen from this key while the scene is created.
    fresh.prefs().SetInt(keys::CurrentLevel, c.level);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    // Taken anew for each host, as the static now points to the controller that this Start
    // created.
    gamePlayScript& m = *gamePlayScript::instance;
    EXPECT_EQ(m.currentLevel, c.level);
    EXPECT_EQ(m.hitChances, c.allowance);
    EXPECT_FLOAT_EQ(m.LevelTime, c.timeLimit);
    EXPECT_EQ(m.levelText->text, "Mission " + std::to_string(c.level));
    EXPECT_EQ(OrderManager::LadyConvo, c.lady);
    EXPECT_EQ(OrderManager::ManConvo, !c.lady);
    // Exactly one level object may be on: level 3 is entry 2, and the other 19 must be off.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.levels[static_cast<std::size_t>(i)]->activeSelf(), i == c.level - 1) << i;
    const glm::vec3 start = m.levelPos[static_cast<std::size_t>(c.level - 1)]->position();
    const glm::vec3 at = m.vehicleParent->transform().position();
    EXPECT_NEAR(glm::distance(start, at), 0.0f, 1e-4f);
    // The mission opens with the phone call, so the driving canvas and the driving camera stay off
    // until it is over.
    EXPECT_FALSE(m.MainCanvas->activeSelf());
    EXPECT_TRUE(m.CallCanvas->activeSelf());
    EXPECT_FALSE(m.Drv_CameraObj->activeSelf());
    EXPECT_EQ(engine::Platform::Of(fresh.engine()).device->sleepTimeout(), engine::SleepTimeout::NeverSleep);
  }
}

TEST_F(MissionTest, StoredLevelOutsideTheCampaignPlaysTheNearestLevelAndIsCorrected) {
  struct Case {
    int stored, played;
  };
  const Case cases[] = {{0, 1}, {25, 20}, {-3, 1}, {21, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    // Clears the statics left by the previous case, so that nothing read below can come from its
    // scene.
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, c.stored);
    fresh.prefs().SetInt(keys::tutorial, 1);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    // A few frames let the scripts that use the level number run before the log is searched for a
    // failed lookup.
    for (int i = 0; i < 3; ++i) fresh.Frame();
    gamePlayScript& m = *gamePlayScript::instance;
    EXPECT_EQ(m.currentLevel, c.played);
    // The corrected number is written back: a stored 25 reads as 20 afterwards, so the next boot
    // starts from a valid level.
    EXPECT_EQ(fresh.prefs().GetInt(keys::CurrentLevel, 0), c.played);
    EXPECT_EQ(m.levelText->text, "Mission " + std::to_string(c.played));
    EXPECT_TRUE(m.levels[static_cast<std::size_t>(c.played - 1)]->activeSelf());
    EXPECT_TRUE(m.ArrowFollowParentObj[static_cast<std::size_t>(c.played - 1)]->activeInHierarchy());
    bool warned = false;
    for (const auto& l : fresh.AllLogLines()) {
      // The warning has to quote the value as it was stored, such as "CurrentLevel 25", not the
      // corrected one.
      if (l.text.find("CurrentLevel " + std::to_string(c.stored)) != std::string::npos) warned = true;
      EXPECT_EQ(l.text.find("no entry"), std::string::npos) << l.text;
    }
    EXPECT_TRUE(warned);
  }
}

TEST_F(MissionTest, SelectedCarWithNoTruckDrivesTruckZero) {
  // The trucks are numbered 0 to 4, so 7 lies past the end and -1 before the start of the list.
  for (int stored : {7, -1}) {
    SCOPED_TRACE("stored " + std::to_string(stored));
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, 4);
    fresh.prefs().SetInt(keys::SelectedCar, stored);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    fresh.Frame();
    EXPECT_EQ(vehicleManagerScript::defaultVehicle, 0);
    EXPECT_EQ(vehicleManagerScript::selectedCar.Get(), vehicleManagerScript::instance->playerCars[0].Get());
    EXPECT_TRUE(vehicleManagerScript::selectedCar->activeSelf());
    // The default of -9 tells a missing key from a stored 0, which proves that the correction was
    // saved.
    EXPECT_EQ(fresh.prefs().GetInt(keys::SelectedCar, -9), 0);
  }
}

TEST_F(MissionTest, OnlyTheSelectedTruckShows) {
  Boot(2, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(truck(i).activeSelf(), i == 3) << i;
  EXPECT_EQ(vehicleManagerScript::defaultVehicle, 3);
}

TEST_F(MissionTest, TutorialShowsOnTheFirstMissionOnly) {
  // Level 5 is used on purpose: the stored tutorial key decides whether the tutorial shows, not
  // the level number.
  Boot(5, 0, false);
  Frames(1);
  EXPECT_TRUE(g().tutorial->activeSelf());
  EXPECT_FALSE(g().ObjectiveDialougeBox->activeSelf());
  // The key is set as soon as the tutorial shows, before it is ended, so leaving halfway does not
  // bring it back.
  EXPECT_EQ(prefs().GetInt(keys::tutorial, 0), 1);
  g().tutorialEnd();
  EXPECT_TRUE(g().ObjectiveDialougeBox->activeSelf());
  EXPECT_FALSE(g().tutorial->activeSelf());
  // Ending the tutorial opens the objective; the clock still waits for the objective to be
  // confirmed.
  EXPECT_FALSE(g().isTimeStart);
}

TEST_F(MissionTest, ClockRunsOnlyAfterTheObjectiveAndNotWhilePaused) {
  Boot(1);
  Seconds(3);
  EXPECT_FLOAT_EQ(g().currentTime, 200.0f);
  StartDriving();
  for (const auto& b : g().GameButtons) EXPECT_TRUE(b->activeSelf());
  Seconds(10);
  EXPECT_NEAR(g().currentTime, 190.0f, 0.05f);
  // After ten seconds of frames the clock is a hair under 190, and as the label cuts fractions it
  // shows 189 seconds, 3 : 09.
  EXPECT_EQ(g().TimeText->text, "3 : 09");

  g().PauseButtonClicked();
  EXPECT_FLOAT_EQ(E().time().timeScale(), 0.0f);
  EXPECT_TRUE(g().PauseDialougeBox->activeSelf());
  for (const auto& b : g().GameButtons) EXPECT_FALSE(b->activeSelf());
  const float paused = g().currentTime;
  // Frames still run during the pause; the clock stands because the time scale is 0.
  Seconds(5);
  EXPECT_FLOAT_EQ(g().currentTime, paused);

  g().ResumeButtonClicked();
  EXPECT_FLOAT_EQ(E().time().timeScale(), 1.0f);
  EXPECT_FALSE(g().PauseDialougeBox->activeSelf());
  Seconds(1);
  EXPECT_LT(g().currentTime, paused);
}

TEST_F(MissionTest, LowTimeWarningFiresOnceAndTimeOutFailsTheMission) {
  Boot(1);
  StartDriving();
  // Puts the clock just above the warning: 0.4 s later it is at 10.1 and silent, and another 0.2 s
  // brings it to 9.9, below ten.
  g().currentTime = 10.5f;
  Seconds(0.4);
  auto& beep = *g().timeShort;
  EXPECT_EQ(beep.playCount(), 0);
  Seconds(0.2);
  EXPECT_EQ(beep.playCount(), 1);
  EXPECT_TRUE(g().TimeText->gameObject().GetComponent<BubbleFast>()->enabled());
  EXPECT_EQ(g().TimeText->color, engine::Color(1, 0, 0, 1));
  Seconds(5);
  // The clock is now near 4.9 and has been below ten for many frames, yet the sound has played
  // once.
  EXPECT_EQ(beep.playCount(), 1);
  EXPECT_EQ(ActiveScene(), "GamePlay");

  // Takes the clock from about 4.9 past zero, which ends the mission with TimeOver as the reason.
  Seconds(5.5);
  EXPECT_EQ(prefs().GetString(keys::LevelCompletion), "LevelFailed");
  EXPECT_EQ(prefs().GetString(keys::LevelFailReason), "TimeOver");
  EXPECT_EQ(ActiveScene(), "Complete_Failed");
  // A failure keeps the stored level and records no earning, so the same mission is played again.
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel, 0), 1);
  EXPECT_FALSE(prefs().HasKey(keys::LevelEarning));
}

struct CompletionCase {
  int level, total;
  int nextLevel, nextTotal, reward;
};

TEST_F(MissionTest, CompletionAdvancesTheLevelAndPaysOnce) {
  // The total rises only when the next level goes beyond it: 3 of 3 gives 4, but replaying 2 with
  // 6 open leaves 6. Finishing level 20 stores 21, one past the campaign.
  const CompletionCase cases[] = {
      {3, 3, 4, 4, 500}, {2, 6, 3, 6, 500}, {5, 5, 6, 6, 700}, {19, 20, 20, 20, 1200}, {20, 20, 21, 21, 1200}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, c.level);
    fresh.prefs().SetInt(keys::totalLevels, c.total);
    fresh.prefs().SetInt(keys::TotalEarning, 1000);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    fresh.Frame();
    gamePlayScript& m = *gamePlayScript::instance;
    m.ShowGameComplete();
    m.ShowGameComplete();  // the parking check may call it again before the scene changes
    EXPECT_EQ(fresh.prefs().GetInt(keys::CurrentLevel, 0), c.nextLevel);
    EXPECT_EQ(fresh.prefs().GetInt(keys::totalLevels, 0), c.nextTotal);
    EXPECT_EQ(fresh.prefs().GetInt(keys::LevelEarning, 0), c.reward);
    // The second call must add nothing: level 3 ends with 1000 + 500 = 1500, not 2000.
    EXPECT_EQ(fresh.prefs().GetInt(keys::TotalEarning, 0), 1000 + c.reward);
    EXPECT_EQ(fresh.prefs().GetString(keys::LevelCompletion), "LevelCompleted");
    fresh.Frame();
    EXPECT_EQ(fresh.engine().scenes().activeScene()->name, "Complete_Failed");
  }
}

TEST_F(MissionTest, CompletionStoresTheWholeSecondsTaken) {
  Boot(1);
  StartDriving();
  g().currentTime = 57.8f;
  g().ShowGameComplete();
  // The key holds the time taken, not the time left: 200 - 57.8 = 142.2, stored as 142.
  EXPECT_EQ(prefs().GetInt(keys::TimerLeft, 0), 142);
  EXPECT_FALSE(g().isTimeStart);
}

TEST_F(MissionTest, AddCashLogsBalancesAndRecordsTheReward) {
  prefs().SetInt(keys::TotalEarning, 250);
  Boot(1);
  g().AddCash(700);
  EXPECT_EQ(prefs().GetInt(keys::TotalEarning, 0), 950);
  EXPECT_EQ(prefs().GetInt(keys::LevelEarning, 0), 700);
  EXPECT_TRUE(Logged("cash before: 250"));
  EXPECT_TRUE(Logged("cash after: 950"));
  // The store changes at once, while the label is brought up to date on the next frame.
  Frames(1);
  EXPECT_EQ(g().ShopText->text, "950");
}

// The balance stays inside the int range of the store and shows as it is stored, also when
// negative.
TEST_F(MissionTest, AddCashSaturatesAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int before, reward, after;
  };
  // 700 on top of kMax - 100 would overflow by 600 and stops at kMax instead. Negative balances
  // are added to as usual: -300 + 500 gives 200, and -5000 + 700 stays negative.
  const Case cases[] = {
      {kMax - 100, 700, kMax}, {kMax, 1200, kMax}, {kMin, 500, kMin + 500}, {-300, 500, 200}, {-5000, 700, -4300},
  };
  Boot(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.reward));
    prefs().SetInt(keys::TotalEarning, c.before);
    g().AddCash(c.reward);
    EXPECT_EQ(prefs().GetInt(keys::TotalEarning, 0), c.after);
    EXPECT_TRUE(Logged("cash after: " + std::to_string(c.after)));
    Frames(1);
    EXPECT_EQ(g().ShopText->text, std::to_string(c.after));
  }
}

TEST_F(MissionTest, NextButtonReplaysWithinTheCampaignAndGoesHomeAfterIt) {
  Boot(5);
  Frames(1);
  // Paused first, so that the time scale of 1 checked below shows that Next also ends the pause.
  // Otherwise the next scene would start frozen.
  g().PauseButtonClicked();
  g().NextButtonClicked();
  EXPECT_FLOAT_EQ(E().time().timeScale(), 1.0f);
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "GamePlay");
  EXPECT_TRUE(Logged("next in if: 5"));
  EXPECT_TRUE(g().Loading->activeSelf());

  // The button reads the store when it is clicked, so the new value counts without a new boot.
  // Since 21 is past the campaign, the way leads home.
  prefs().SetInt(keys::CurrentLevel, 21);  // a completion of level 20 in the same moment
  g().NextButtonClicked();
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Main");
  EXPECT_FALSE(Logged("next in if: 21"));
}

TEST_F(MissionTest, HomeAndRestartGoThroughTheLoadingScreen) {
  Boot(6);
  Frames(1);
  g().RestartButtonClicked();
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "GamePlay");
  // Restart must not touch the stored level, or another mission would load.
  EXPECT_EQ(prefs().GetInt(keys::CurrentLevel, 0), 6);
  g().HomeButtonClicked();
  EXPECT_EQ(LoadingManager::instance->loadingSceneName, "Main");
}

TEST_F(MissionTest, WatchVideoNeedsTheNetwork) {
  Boot(1);
  Frames(1);
  host.scriptedReachability()->Set(engine::NetworkReachability::NotReachable);
  g().WatchVideo();
  // Stops here if there is no message, because the next line reads entry 0.
  ASSERT_EQ(engine::UiSystem::Of(E()).toastHistory().size(), 1u);
  EXPECT_EQ(engine::UiSystem::Of(E()).toastHistory()[0].text, "No Internet Connection");
  // Offline, the click ends at the message and leaves no FreeCash key. Online, the same click sets
  // the key to 1.
  EXPECT_FALSE(prefs().HasKey(keys::FreeCash));

  host.scriptedReachability()->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  g().WatchVideo();
  EXPECT_EQ(prefs().GetInt(keys::FreeCash, 0), 1);
  // Online, the request goes out; with no network able to show a video, the player is told.
  ASSERT_EQ(engine::UiSystem::Of(E()).toastHistory().size(), 2u);
  EXPECT_EQ(engine::UiSystem::Of(E()).toastHistory()[1].text, "Sorry! No Video Available.");
}

TEST_F(MissionTest, HintsGoWhenTheirControlsAreFirstUsed) {
  Boot(1);
  StartDriving();
  EXPECT_TRUE(g().ControlHandAnim1->activeInHierarchy());
  EXPECT_TRUE(g().ControlHandAnim2->activeInHierarchy());
  engine::GameObject* steer = E().scenes().Find("SteerLeft");
  ASSERT_NE(steer, nullptr);
  // Pressing a steering button removes the first hint alone; the second stays until its own
  // control is used.
  engine::UiSystem::Of(E()).PointerDown(*steer, {100, 100});
  EXPECT_FALSE(g().ControlHandAnim1->activeSelf());
  EXPECT_TRUE(g().ControlHandAnim2->activeSelf());
}

// Every kind of driving input waits for the objective's START, as the on-screen pedals do:
// while the dialogue is up and the clock stopped, a held key or controller moves nothing.
TEST_F(MissionTest, NoControlDrivesBeforeTheObjectivesStart) {
  struct Held {
    const char* name;
    // Called with true to press and with false to release, so one loop can serve keys and the
    // controller alike.
    std::function<void(engine::Input&, bool)> hold;
  };
  const Held inputs[] = {
      {"up arrow", [](engine::Input& in, bool on) { in.QueueKey(engine::KeyCode::UpArrow, on); }},
      {"W", [](engine::Input& in, bool on) { in.QueueKey(engine::KeyCode::W, on); }},
      {"controller trigger",
       [](engine::Input& in, bool on) {
         engine::Gamepad pad;
         pad.connected = true;
         pad.triggerR = on ? 1.0f : 0.0f;
         in.SetGamepad(pad);
       }},
  };
  for (const Held& h : inputs) {
    SCOPED_TRACE(h.name);
    engine::ResetStatics();
    app::AppHost fresh(Options());
    fresh.prefs().SetInt(keys::CurrentLevel, 2);
    fresh.prefs().SetInt(keys::tutorial, 1);
    ASSERT_TRUE(fresh.Start(std::string("GamePlay")));
    auto seconds = [&](double s) {
      // Adding 0.5 rounds to the nearest whole frame; a plain cast could drop one when the product
      // falls just below a whole number.
      for (int i = 0; i < static_cast<int>(s * kFps + 0.5); ++i) fresh.Frame();
    };
    seconds(0.1);
    // The search includes inactive objects. Skipping the call is what leads on to the objective,
    // checked a second later.
    fresh.engine().scenes().FindObjectOfType<OrderManager>(true)->SkipCall();
    seconds(1);
    ASSERT_TRUE(g().ObjectiveDialougeBox->activeSelf());
    engine::Transform& truck = vehicleManagerScript::selectedCar->transform();
    const glm::vec3 start = truck.position();
    // The input stays held across both halves of the test, so the confirmation alone makes the
    // difference between standing and driving.
    h.hold(engine::Input::Of(fresh.engine()), true);
    seconds(2);
    // Allows a few centimetres, since the truck may settle on its wheels while it stands.
    EXPECT_LT(glm::distance(truck.position(), start), 0.05f) << "moved while the objective was up";

    g().OKObjectiveDialouge();
    seconds(2);
    EXPECT_GT(glm::distance(truck.position(), start), 1.0f) << "START did not hand over the controls";
    h.hold(engine::Input::Of(fresh.engine()), false);
  }
}

// The settings panel shows the dashboard's gear buttons with manual gears and hides them with
// automatic ones, as soon as the mission is created and again on Save.
TEST_F(MissionTest, SettingsShowTheManualGearControlsOnlyWithManualGears) {
  // Stored before Boot, because the panel applies the gear choice while the scene is created.
  prefs().SetInt(keys::gearState, 1);
  Boot(3);
  settingGamePlay& s = *settingGamePlay::instance;
  auto* dash = E().scenes().FindObjectOfType<vehicle::DashboardDisplay>(true);
  ASSERT_NE(dash, nullptr);
  ASSERT_NE(dash->manualGearControls.Get(), nullptr);
  // The panel and the dashboard must refer to the same object, or the setting would switch
  // something the player does not see.
  EXPECT_EQ(s.manualControls.Get(), dash->manualGearControls.Get());
  EXPECT_TRUE(dash->manualGearControls->activeSelf()) << "shown at creation, before any frame";

  s.automaticDrive();
  s.SaveSettings_GamePlay();
  EXPECT_FALSE(dash->manualGearControls->activeSelf());
  // With -1 as default, a 0 here means that Save wrote automatic gears and not that the key is
  // missing.
  EXPECT_EQ(prefs().GetInt(keys::gearState, -1), 0);
}

}  // namespace
}  // namespace game::mission_test
