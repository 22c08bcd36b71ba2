// The mission's settings panel (settingGamePlay), built by its scene builder next to a driving
// camera, two on-screen buttons and the manual gear controls.

#include <gtest/gtest.h>

#include "engine/core/RenderComponents.h"
#include "game/settings/settingGamePlay.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/DrivingSettings.h"
#include "scenes/InMissionSettings.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

using vehicle::DrivingSettings;

// Checks how the mission's settings panel moves values between the preferences, its own sliders
// and the live game. A test writes any stored values first and then calls Build(), because the
// panel reads the preferences once while it is created and applies them to the camera, the
// buttons, the gear controls and DrivingSettings. After that the tests work the panel through its
// sliders and handlers, and compare what is live with what is stored before and after
// SaveSettings_GamePlay(). The pointers in the fixture are null until Build() has run.
class InMissionSettingsTest : public SceneTest {
 protected:
  /// Builds the panel into the live scene with whatever is stored; its creation step runs.
  settingGamePlay& Build() {
    // The builder receives only the scene and the canvas, so the camera, buttons and gear controls
    // must be in the scene before it runs. The fixture keeps its own pointers to them to see what
    // the panel did.
    engine::GameObject& cam = scene().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<engine::Camera>();
    for (const char* name : {"Accelerator", "Brake"}) {
      engine::GameObject& b = scene().CreateUIObject(name, &canvas->transform());
      b.tag = "ScalableButton";
      buttons.push_back(&b);
    }
    manual = &scene().CreateUIObject("GearButtons", &canvas->transform());
    manual->tag = "ManualControls";
    scenes::BuildInMissionSettings(scene(), canvas->transform());
    s = settingGamePlay::instance.Get();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // Index 0 is the accelerator and 1 the brake, in the order Build() made them. Only x is read,
  // and only after Build(), since the vector is empty before.
  float Scale(int i) const { return buttons[static_cast<std::size_t>(i)]->transform().localScale().x; }

  engine::Camera* camera = nullptr;
  std::vector<engine::GameObject*> buttons;
  engine::GameObject* manual = nullptr;
  settingGamePlay* s = nullptr;
};

// With nothing stored, each slider and the driving value it feeds must agree: arrow 3 becomes
// UIButtonSensitivity, steering 5 becomes UIButtonGravity and tilt 2 becomes gyroSensitivity.
TEST_F(InMissionSettingsTest, FreshInstallAppliesTheDefaults) {
  Build();
  EXPECT_FLOAT_EQ(Scale(0), 1.0f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 200.0f);
  EXPECT_FLOAT_EQ(s->arrowSenstivitySlider->value(), 3.0f);
  EXPECT_FLOAT_EQ(s->steeringSenstivitySlider->value(), 5.0f);
  EXPECT_FLOAT_EQ(s->tiltSenstivitySlider->value(), 2.0f);
  EXPECT_FLOAT_EQ(s->scalableButtonsSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(DrivingSettings::UIButtonSensitivity, 3.0f);
  EXPECT_FLOAT_EQ(DrivingSettings::UIButtonGravity, 5.0f);
  EXPECT_FLOAT_EQ(DrivingSettings::gyroSensitivity, 2.0f);
  EXPECT_TRUE(DrivingSettings::useAutomaticGear);
  // Automatic gears and the on-screen gear controls exclude each other, so the controls are hidden
  // here.
  EXPECT_FALSE(manual->activeSelf());
  EXPECT_TRUE(s->automatic_Hover->enabled());
  EXPECT_FALSE(s->manual_Hover->enabled());
  EXPECT_EQ(DrivingSettings::units, DrivingSettings::Units::KMH);
  EXPECT_TRUE(s->KMH_Hover->enabled());
  EXPECT_EQ(s->general_Button->gameObject().GetComponent<engine::Image>()->color, settingGamePlay::kSelectedTab);
  EXPECT_TRUE(Logged("tempScaleDefault 1"));
}

// For both options a stored 1 picks the second choice: gearState 1 is manual gears and speedState
// 1 is MPH. The preferences have to be written before Build(), or the creation step would miss
// them.
TEST_F(InMissionSettingsTest, StoredValuesAreAppliedAtCreation) {
  prefs.SetFloat(keys::buttonsScale, 1.3f);
  prefs.SetFloat(keys::camFar, 350.0f);
  prefs.SetFloat(keys::tiltSen, 4.0f);
  prefs.SetInt(keys::gearState, 1);
  prefs.SetInt(keys::speedState, 1);
  Build();
  // The brake is checked here where the fresh install checks the accelerator, so the size is seen
  // to reach both tagged buttons.
  EXPECT_FLOAT_EQ(Scale(1), 1.3f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 350.0f);
  EXPECT_FLOAT_EQ(DrivingSettings::gyroSensitivity, 4.0f);
  EXPECT_FALSE(DrivingSettings::useAutomaticGear);
  EXPECT_TRUE(manual->activeSelf());
  EXPECT_EQ(DrivingSettings::units, DrivingSettings::Units::MPH);
  EXPECT_TRUE(s->MPH_Hover->enabled());
  EXPECT_FALSE(s->KMH_Hover->enabled());
}

TEST_F(InMissionSettingsTest, SizeIsPreviewedAtOnceButStoredOnlyOnSave) {
  Build();
  s->scalableButtonsSlider->set_value(1.2f);
  EXPECT_FLOAT_EQ(Scale(0), 1.2f);
  EXPECT_FALSE(prefs.HasKey(keys::buttonsScale));
  // This moves the slider behind the panel's back: it shows 0.8 while the last value the panel
  // heard is 1.2. The save must store 1.2 and set the slider back to it, which shows that it works
  // from the heard value and not from the slider.
  s->scalableButtonsSlider->SetValueWithoutNotify(0.8f);
  s->adjustCameraFar(90.0f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 200.0f) << "the view distance waits for Save";
  s->SaveSettings_GamePlay();
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::buttonsScale), 1.2f);
  EXPECT_FLOAT_EQ(s->scalableButtonsSlider->value(), 1.2f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 90.0f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::camFar), 90.0f);
}

// Choosing gears or units only marks the choice. DrivingSettings, the gear controls and the
// preferences change together in SaveSettings_GamePlay().
TEST_F(InMissionSettingsTest, SaveWithManualGearsAndMph) {
  Build();
  engine.time().set_timeScale(0.0f);  // the pause menu is open
  s->manualDrive();
  s->speedMPH();
  EXPECT_TRUE(DrivingSettings::useAutomaticGear) << "options wait for Save";
  s->arrowSenstivitySlider->set_value(8.0f);
  s->SaveSettings_GamePlay();
  EXPECT_EQ(prefs.GetInt(keys::gearState), 1);
  EXPECT_EQ(prefs.GetInt(keys::speedState), 1);
  EXPECT_TRUE(manual->activeSelf());
  EXPECT_FALSE(DrivingSettings::useAutomaticGear);
  EXPECT_FALSE(s->automatic_Hover->enabled());
  EXPECT_EQ(DrivingSettings::units, DrivingSettings::Units::MPH);
  EXPECT_FLOAT_EQ(DrivingSettings::UIButtonSensitivity, 8.0f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::arrowSen), 8.0f);
  // Saving also ends the pause: the time scale set to 0 above is back at 1.
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

// The panel's pending values have to start from the stored ones. If they started from the
// defaults, a save without any change would turn the arrow sensitivity from 7 into 3 and the view
// distance from 320 into 200.
TEST_F(InMissionSettingsTest, SaveThatTouchedNothingKeepsWhatWasStored) {
  prefs.SetFloat(keys::arrowSen, 7.0f);
  prefs.SetFloat(keys::buttonsScale, 1.25f);
  prefs.SetFloat(keys::camFar, 320.0f);
  prefs.SetInt(keys::gearState, 1);
  Build();
  s->SaveSettings_GamePlay();
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::arrowSen), 7.0f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::buttonsScale), 1.25f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::camFar), 320.0f);
  EXPECT_EQ(prefs.GetInt(keys::gearState), 1);
}

TEST_F(InMissionSettingsTest, TabsSwapPagesAndTints) {
  Build();
  EXPECT_TRUE(s->generalPanel->activeSelf());
  EXPECT_FALSE(s->settingPanel->activeSelf());
  s->settingButton_Clicked();
  EXPECT_FALSE(s->generalPanel->activeSelf());
  EXPECT_TRUE(s->settingPanel->activeSelf());
  EXPECT_EQ(s->setting_Button->gameObject().GetComponent<engine::Image>()->color, settingGamePlay::kSelectedTab);
  EXPECT_EQ(s->general_Button->gameObject().GetComponent<engine::Image>()->color, settingGamePlay::kUnselectedTab);
}

// Six numbers go in and exactly three links may come out, so the others, whether too high or
// negative, must be ignored without opening anything. The size is asserted first because the lines
// after it index the list.
TEST_F(InMissionSettingsTest, ThreeStoreLinksAndNothingElse) {
  Build();
  for (int v : {0, 1, 2, 3, 4, -1}) s->MoreAppsLinks(v);
  const auto& opened = urls.Opened();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.roadside.citybusdriver");
  EXPECT_NE(opened[0], opened[1]);
  EXPECT_NE(opened[1], opened[2]);
}

// Each bad value is refused on its own and logged: gear state 5 leaves automatic gears on, size -2
// gives scale 1, and steering -3 never reaches the gravity, which stays at 5.
TEST_F(InMissionSettingsTest, StoredValuesThatMakeNoSenseAreLoggedAndLeftAlone) {
  prefs.SetInt(keys::gearState, 5);
  prefs.SetInt(keys::speedState, -1);
  prefs.SetFloat(keys::buttonsScale, -2.0f);
  prefs.SetFloat(keys::steerSen, -3.0f);
  Build();
  EXPECT_TRUE(Logged("stored gearState 5"));
  EXPECT_TRUE(Logged("stored speedState -1"));
  EXPECT_TRUE(DrivingSettings::useAutomaticGear);
  EXPECT_FLOAT_EQ(Scale(0), 1.0f) << "a size below zero falls back to the default";
  EXPECT_TRUE(Logged("stored buttonsScale"));
  EXPECT_FLOAT_EQ(DrivingSettings::UIButtonGravity, 5.0f);
  EXPECT_TRUE(Logged("ignored button gravity"));
}

}  // namespace
}  // namespace game::menus_test
