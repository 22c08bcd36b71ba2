// The menu settings (settingScript in the main menu's dialogue): first run, marks, save,
// closing without save, stored values outside their range.

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "game/settings/settingScript.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/mainMenuScript.h"
#include "packages/vehicle/DrivingSettings.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

using vehicle::DrivingSettings;

// Drives the main menu's settings dialogue in the booted app and follows four settings: sound,
// music, graphics quality and control mode. Preferences that a test needs are written before
// Open(), since the dialogue takes its starting marks from them. Moving a slider or picking an
// option changes only what settingScript holds and shows; saveButtonClicked() writes the
// preferences and applies them to the sources, the mixer, the device and DrivingSettings. Closing
// through mainMenuScript without a save brings the stored state back.
class SettingsTest : public AppTest {
 protected:
  // The dialogue is opened through the menu's own button handler, so the menu's part of the work
  // runs too. A failed ASSERT leaves only this helper, not the test that called it.
  void Open() {
    Boot("Main");
    Frames(2);
    s = settingScript::instance.Get();
    ASSERT_NE(s, nullptr);
    mainMenuScript::instance->settingButtonClicked();
  }
  /// Which highlight frames show, as a string of 0/1: low medium high | buttons tilt wheel stick.
  std::string Shown() const {
    // A missing image counts as a frame that is off. With medium quality and button controls
    // marked, the result reads "010|1000".
    auto on = [](const engine::Ref<engine::Image>& i) { return i && i->enabled() ? '1' : '0'; };
    return std::string{on(s->lowQuality_Hover), on(s->mediumQuality_Hover), on(s->highQuality_Hover), '|',
                       on(s->buttonControls_Hover), on(s->tiltControl_Hover), on(s->steeringControl_Hover),
                       on(s->joyStickControls_Hover)};
  }
  settingScript* s = nullptr;
};

TEST_F(SettingsTest, FirstRunStoresFullVolumesAndShowsMediumAndButtons) {
  Open();
  // The fallback of -1 is no valid volume, so a key that was never written cannot pass for a
  // stored one.
  EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Sound, -1), 1.0f);
  EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Music, -1), 1.0f);
  EXPECT_EQ(prefs().GetInt(keys::FirstTimeSound), 1);
  EXPECT_FLOAT_EQ(s->soundSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(s->musicSlider->value(), 1.0f);
  EXPECT_EQ(Shown(), "010|1000");
  // Quality levels count from 0 for low, so the medium frame goes with level 1.
  EXPECT_EQ(host.device().GetQualityLevel(), 1);
  EXPECT_TRUE(Logged("tempQuality 1"));
  EXPECT_TRUE(Logged("tempControls 0"));
}

// FirstTimeSound at 1 is what stops the first-run volumes from being written again. The music is
// stored as 0 on purpose: silence is a valid choice and must not be mistaken for a missing value.
TEST_F(SettingsTest, StoredVolumesAreNotOverwrittenAfterTheFirstRun) {
  prefs().SetInt(keys::FirstTimeSound, 1);
  prefs().SetFloat(keys::Sound, 0.25f);
  prefs().SetFloat(keys::Music, 0.0f);
  Open();
  EXPECT_FLOAT_EQ(s->soundSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(s->SoundAudioSource->volume, 0.25f);
  EXPECT_FLOAT_EQ(s->MusicAudioSource->volume, 0.0f);
  EXPECT_FLOAT_EQ(mixer.GetVolume(audio::kMusicGroup), 0.0f) << "the music group follows the setting";
  // A group's level is the player's setting times the group's own base level, so a slider at 0.25
  // gives a quarter of kSoundGroupVolume.
  EXPECT_FLOAT_EQ(mixer.GetVolume(audio::kSoundGroup), 0.25f * audio::kSoundGroupVolume);
}

// The moved slider reaches musicVolume only, while the source and the mixer group keep playing at
// the stored 1.0. Closing the dialogue then has to put the slider itself back to 1.0.
TEST_F(SettingsTest, MovingASliderOnlyMarksAndClosingRestoresTheStoredValue) {
  Open();
  s->musicSlider->set_value(0.3f);
  EXPECT_FLOAT_EQ(s->musicVolume, 0.3f);
  EXPECT_FLOAT_EQ(s->MusicAudioSource->volume, 1.0f);
  EXPECT_FLOAT_EQ(mixer.GetVolume(audio::kMusicGroup), audio::kMusicGroupVolume);
  mainMenuScript::instance->settingDialogueCrossed();
  EXPECT_FALSE(mainMenuScript::instance->settingDialouge->activeSelf());
  EXPECT_FLOAT_EQ(s->musicSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Music), 1.0f);
}

TEST_F(SettingsTest, MarkingHighWithoutSaveLeavesTheStoredLevel) {
  Open();
  s->graphicsSettingHigh();
  EXPECT_EQ(Shown(), "001|1000");
  EXPECT_EQ(host.device().GetQualityLevel(), 1);
  mainMenuScript::instance->settingDialogueCrossed();
  EXPECT_EQ(Shown(), "010|1000");
  // Medium was only shown as the default. Neither the mark nor the closing may leave a Quality key
  // behind.
  EXPECT_FALSE(prefs().HasKey(keys::Quality));
}

TEST_F(SettingsTest, SaveStoresAndAppliesAllFour) {
  Open();
  s->tiltMode();
  s->graphicsSettingLow();
  s->soundSlider->set_value(0.4f);
  s->musicSlider->set_value(0.6f);
  // Tilt is marked by now, yet the mode in use is still the default one; it becomes Gyro only with
  // the save.
  EXPECT_EQ(DrivingSettings::mobileController, DrivingSettings::MobileController::TouchScreen);
  s->saveButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::Controls), 1);
  // Low quality is stored as 0, so the fallback of -1 is needed to tell it from a key that is not
  // there.
  EXPECT_EQ(prefs().GetInt(keys::Quality, -1), 0);
  EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Sound), 0.4f);
  EXPECT_FLOAT_EQ(prefs().GetFloat(keys::Music), 0.6f);
  EXPECT_EQ(DrivingSettings::mobileController, DrivingSettings::MobileController::Gyro);
  EXPECT_EQ(host.device().GetQualityLevel(), 0);
  EXPECT_FLOAT_EQ(s->MusicAudioSource->volume, 0.6f);
  EXPECT_FLOAT_EQ(mixer.GetVolume(audio::kMusicGroup), 0.6f * audio::kMusicGroupVolume);
  EXPECT_TRUE(mainMenuScript::instance->settingDialouge->activeSelf()) << "save does not close the dialogue";
}

TEST_F(SettingsTest, SavingAVolumeKeepsTheStoredQualityAndControls) {
  // The counters start from the stored values, so a save that marked neither keeps them.
  prefs().SetInt(keys::Quality, 2);
  prefs().SetInt(keys::Controls, 3);
  Open();
  // The stored numbers count from 0 within each group: quality 2 lights the third frame and
  // control mode 3 the fourth, which is the joystick.
  EXPECT_EQ(Shown(), "001|0001");
  EXPECT_EQ(DrivingSettings::mobileController, DrivingSettings::MobileController::Joystick);
  s->musicSlider->set_value(0.5f);
  s->saveButtonClicked();
  EXPECT_EQ(prefs().GetInt(keys::Quality), 2);
  EXPECT_EQ(prefs().GetInt(keys::Controls), 3);
}

TEST_F(SettingsTest, StoredValuesOutsideTheirRangeChangeNoFrameAndNoMode) {
  prefs().SetInt(keys::Quality, 7);
  prefs().SetInt(keys::Controls, 9);
  // The mode is set to something other than the touch-screen default, so that leaving it alone can
  // be told from falling back to the default.
  DrivingSettings::mobileController = DrivingSettings::MobileController::SteeringWheel;
  Open();
  EXPECT_EQ(Shown(), "000|0000") << "the scene's frames are all off";
  // The device and the preferences part ways here: level 7 runs as 2, the highest, while the
  // stored 7 stays as it is.
  EXPECT_EQ(host.device().GetQualityLevel(), 2) << "the device clamps the level";
  EXPECT_TRUE(Logged("Quality level 7 is out of range"));
  EXPECT_EQ(DrivingSettings::mobileController, DrivingSettings::MobileController::SteeringWheel);
  EXPECT_TRUE(Logged("stored control mode 9"));
  EXPECT_EQ(prefs().GetInt(keys::Quality), 7) << "nothing is written back";
}

}  // namespace
}  // namespace game::menus_test
