/*
 * Two copies of four settings are kept in step here: the stored preferences and the marks in
 * soundVolume, musicVolume, qualityCount and controlsCount. Start calls defaultSettings, which
 * carries the stored values to the marks, the sliders, the frames and the running game. The option
 * and slider handlers change marks and frames alone, and saveButtonClicked carries the marks to
 * the store and the game. Loading and saving share ApplyVolumes and ApplyControls, so a setting
 * takes effect the same way on both paths.
 */
#include "game/settings/settingScript.h"

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Statics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "game/settings/GameAudio.h"
#include "game/shell/PrefKeys.h"
#include "packages/vehicle/DrivingSettings.h"

namespace game {

engine::Ref<settingScript> settingScript::instance;
namespace {
// The flag exists only so that the registration runs during static initialisation; the callback
// then drops the static reference whenever the engine resets its statics.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { settingScript::instance = nullptr; });

using engine::PlayerPrefs;

void Show(const engine::Ref<engine::Image>& frame, bool on) {
  if (frame) frame->set_enabled(on);
}
void Log(const std::string& line) { engine::Engine::current().logger().Info(line); }
}  // namespace

TT_REGISTER(settingScript, engine::Behaviour, t) {
  t.field("instance", &settingScript::instance)
      .field("soundVolume", &settingScript::soundVolume)
      .field("musicVolume", &settingScript::musicVolume)
      .field("soundSlider", &settingScript::soundSlider)
      .field("musicSlider", &settingScript::musicSlider)
      .field("lowQuality_Hover", &settingScript::lowQuality_Hover)
      .field("mediumQuality_Hover", &settingScript::mediumQuality_Hover)
      .field("highQuality_Hover", &settingScript::highQuality_Hover)
      .field("tiltControl_Hover", &settingScript::tiltControl_Hover)
      .field("steeringControl_Hover", &settingScript::steeringControl_Hover)
      .field("buttonControls_Hover", &settingScript::buttonControls_Hover)
      .field("joyStickControls_Hover", &settingScript::joyStickControls_Hover)
      .field("SoundAudioSource", &settingScript::SoundAudioSource)
      .field("MusicAudioSource", &settingScript::MusicAudioSource)
      .field("qualityCount", &settingScript::qualityCount)
      .field("controlsCount", &settingScript::controlsCount)
      .op("defaultSettings", &settingScript::defaultSettings)
      .op("adjustSoundVolume", &settingScript::adjustSoundVolume)
      .op("adjustMusicVolume", &settingScript::adjustMusicVolume)
      .op("graphicsSettingLow", &settingScript::graphicsSettingLow)
      .op("graphicsSettingMedium", &settingScript::graphicsSettingMedium)
      .op("graphicsSettingHigh", &settingScript::graphicsSettingHigh)
      .op("buttonMode", &settingScript::buttonMode)
      .op("tiltMode", &settingScript::tiltMode)
      .op("steeringMode", &settingScript::steeringMode)
      .op("joyStickMode", &settingScript::joyStickMode)
      .op("saveButtonClicked", &settingScript::saveButtonClicked);
}

void settingScript::Awake() {
  if (!instance) instance = this;
}

void settingScript::Start() { defaultSettings(); }

void settingScript::defaultSettings() {
  // The flag, not the volumes, tells a first run. A stored volume of 0 is a valid mute and must
  // not be turned back to 1.
  if (PlayerPrefs::GetInt(keys::FirstTimeSound) == 0) {
    PlayerPrefs::SetFloat(keys::Sound, 1.0f);
    PlayerPrefs::SetFloat(keys::Music, 1.0f);
    PlayerPrefs::SetInt(keys::FirstTimeSound, 1);
  }

  soundVolume = PlayerPrefs::GetFloat(keys::Sound);
  musicVolume = PlayerPrefs::GetFloat(keys::Music);
  // The sliders' handlers copy the same values back.
  if (soundSlider) soundSlider->set_value(soundVolume);
  if (musicSlider) musicSlider->set_value(musicVolume);
  ApplyVolumes(soundVolume, musicVolume);

  const int quality = PlayerPrefs::GetInt(keys::Quality, 1);
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device) device->SetQualityLevel(quality);
  Log("tempQuality " + std::to_string(quality));
  // A level outside 0..2 has no frame, and ShowQuality would switch all three off, so the frames
  // and the mark then stay as they were.
  if (quality >= 0 && quality <= 2) {
    ShowQuality(quality);
    // Save writes the counters: start them from what is stored, not from an unsaved mark.
    qualityCount = quality;
  }

  const int controls = PlayerPrefs::GetInt(keys::Controls);
  Log("tempControls " + std::to_string(controls));
  // The result decides whether the mark follows. A stored 7, for example, is refused, so
  // controlsCount and the frames keep their earlier values and a later save writes that earlier
  // mode.
  if (ApplyControls(controls)) {
    if (controls == 2) Log("steer");
    ShowControls(controls);
    controlsCount = controls;
  } else {
    engine::Engine::current().logger().Warning("settingScript: stored control mode " + std::to_string(controls) +
                                               " is not one of 0..3; the control mode is left as it was");
  }
}

void settingScript::adjustSoundVolume() {
  // Reads only its own slider, so moving the sound slider during loading cannot replace
  // musicVolume with the music slider's old position.
  if (soundSlider) soundVolume = soundSlider->value();
}

void settingScript::adjustMusicVolume() {
  if (musicSlider) musicVolume = musicSlider->value();
}

void settingScript::graphicsSettingLow() {
  // The mark and the highlight must change together, since Save writes the mark while the player
  // sees the frame. The device's level is not touched yet.
  qualityCount = 0;
  ShowQuality(0);
}
void settingScript::graphicsSettingMedium() {
  qualityCount = 1;
  ShowQuality(1);
}
void settingScript::graphicsSettingHigh() {
  qualityCount = 2;
  ShowQuality(2);
}

void settingScript::buttonMode() {
  // The same number selects the frame in ShowControls, is stored by Save and goes to the vehicle
  // package, so renumbering a mode means changing all of these and would reinterpret stored
  // values.
  controlsCount = 0;
  ShowControls(0);
}
void settingScript::tiltMode() {
  controlsCount = 1;
  ShowControls(1);
}
void settingScript::steeringMode() {
  controlsCount = 2;
  ShowControls(2);
}
void settingScript::joyStickMode() {
  controlsCount = 3;
  ShowControls(3);
}

void settingScript::saveButtonClicked() {
  // One save is kept whole or not at all.
  PlayerPrefs::Batch save;
  // The batch object lives until the closing brace, so all four writes fall inside it.
  PlayerPrefs::SetInt(keys::Quality, qualityCount);
  PlayerPrefs::SetInt(keys::Controls, controlsCount);
  PlayerPrefs::SetFloat(keys::Sound, soundVolume);
  PlayerPrefs::SetFloat(keys::Music, musicVolume);
  ApplyVolumes(soundVolume, musicVolume);
  if (auto* device = engine::Platform::Of(engine::Engine::current()).device) device->SetQualityLevel(qualityCount);
  ApplyControls(controlsCount);
}

void settingScript::ShowQuality(int level) {
  // Every frame is written on each call, which clears the previous choice without remembering it:
  // level 2 gives off, off, on.
  Show(lowQuality_Hover, level == 0);
  Show(mediumQuality_Hover, level == 1);
  Show(highQuality_Hover, level == 2);
}

void settingScript::ShowControls(int mode) {
  Show(buttonControls_Hover, mode == 0);
  Show(tiltControl_Hover, mode == 1);
  Show(steeringControl_Hover, mode == 2);
  Show(joyStickControls_Hover, mode == 3);
}

void settingScript::ApplyVolumes(float sound, float music) {
  if (SoundAudioSource) SoundAudioSource->volume = sound;
  if (MusicAudioSource) MusicAudioSource->volume = music;
  if (engine::AudioMixer* mixer = engine::AudioMixer::Of(engine())) {
    // The group's level is computed from its fixed base volume, not from its current one, so
    // repeated calls do not compound. A slider at 0.5 gives half the base however often it is
    // applied.
    if (mixer->HasGroup(audio::kSoundGroup)) mixer->SetVolume(audio::kSoundGroup, audio::kSoundGroupVolume * sound);
    if (mixer->HasGroup(audio::kMusicGroup)) mixer->SetVolume(audio::kMusicGroup, audio::kMusicGroupVolume * music);
  }
}

bool settingScript::ApplyControls(int mode) { return vehicle::DrivingSettings::SetMobileController(mode); }

}  // namespace game
