#pragma once
// settingScript: the main menu's settings dialogue. The player marks sound and music volumes,
// a graphics quality (Low, Medium, High) and a driving control mode (buttons, tilt, steering
// wheel, joystick); Save stores all four and applies them at once, and closing the dialogue
// reloads the stored ones (defaultSettings), which drops unsaved marks.
//
// The quality is the device's quality level and the control mode the vehicle package's global
// setting: both process-wide. The volumes go to the two audio sources the dialogue is given
// and to the mixer's effects and music groups, which everything the player hears plays through.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

class settingScript : public engine::Behaviour {
  TT_TYPE(settingScript)
 public:
  /// The first settingScript created; later ones do not replace it.
  static engine::Ref<settingScript> instance;

  /// The volumes as last loaded or moved on the sliders, 0..1.
  float soundVolume = 0.0f;
  float musicVolume = 0.0f;
  // Set in the scene.
  engine::Ref<engine::Slider> soundSlider, musicSlider;
  engine::Ref<engine::Image> lowQuality_Hover, mediumQuality_Hover, highQuality_Hover;
  engine::Ref<engine::Image> tiltControl_Hover, steeringControl_Hover, buttonControls_Hover, joyStickControls_Hover;
  engine::Ref<engine::AudioSource> SoundAudioSource, MusicAudioSource;
  /// The quality level and control mode last marked (their starting values are scene data;
  /// defaultSettings sets them to the stored ones).
  int qualityCount = 1;
  int controlsCount = 0;

  void Awake() override;
  void Start() override;

  /// Loads the stored settings and applies them: sliders, sources, quality, control mode and
  /// highlight frames. Writes the first-run volumes of 1 when none were stored yet.
  void defaultSettings();
  /// Slider handlers: only mark the slider's value.
  void adjustSoundVolume();
  void adjustMusicVolume();
  /// Quality buttons: mark 0, 1 or 2 and move the highlight.
  void graphicsSettingLow();
  void graphicsSettingMedium();
  void graphicsSettingHigh();
  /// Control buttons: mark 0 (buttons), 1 (tilt), 2 (steering wheel), 3 (joystick).
  void buttonMode();
  void tiltMode();
  void steeringMode();
  void joyStickMode();
  /// Stores the four marked settings and applies them. Does not close the dialogue.
  void saveButtonClicked();

 private:
  void ShowQuality(int level);
  void ShowControls(int mode);
  void ApplyVolumes(float sound, float music);
  /// Sets the vehicle package's mode; false for a number outside 0..3.
  bool ApplyControls(int mode);
};

}  // namespace game
