/*
 * Carries each slider's value into a remembered field and on to the volume of its source, and on
 * request carries the remembered fields back the other way. The sound and music pairs are
 * independent, and a slider or source that is not set is skipped.
 */
#include "game/settings/SoundControlling.h"

namespace game {

TT_REGISTER(SoundControlling, engine::Behaviour, t) {
  t.field("SoundSlider", &SoundControlling::SoundSlider)
      .field("MusicSlider", &SoundControlling::MusicSlider)
      .field("SoundAudioSource", &SoundControlling::SoundAudioSource)
      .field("MusicAudioSource", &SoundControlling::MusicAudioSource)
      .field("soundsFinal_Value", &SoundControlling::soundsFinal_Value)
      .field("musicFinal_Value", &SoundControlling::musicFinal_Value)
      .op("SoundSetting", &SoundControlling::SoundSetting)
      .op("MusicSetting", &SoundControlling::MusicSetting)
      .op("CheckAudioSettings", &SoundControlling::CheckAudioSettings)
      .op("CheckAudioSettingsAfterSave", &SoundControlling::CheckAudioSettingsAfterSave);
}

void SoundControlling::SoundSetting() {
  // Without a slider there is no new value, so the remembered one and the source's volume both
  // stay as they are.
  if (!SoundSlider) return;
  soundsFinal_Value = SoundSlider->value();
  if (SoundAudioSource) SoundAudioSource->volume = soundsFinal_Value;
}

void SoundControlling::MusicSetting() {
  if (!MusicSlider) return;
  musicFinal_Value = MusicSlider->value();
  if (MusicAudioSource) MusicAudioSource->volume = musicFinal_Value;
}

void SoundControlling::CheckAudioSettings() {
  // Put back without notifying: the sliders' handlers would only copy the same values again.
  if (SoundSlider) SoundSlider->SetValueWithoutNotify(soundsFinal_Value);
  // The volume is written here directly because the silent slider write above does not run the
  // handler that would set it.
  if (SoundAudioSource) SoundAudioSource->volume = soundsFinal_Value;
  if (MusicSlider) MusicSlider->SetValueWithoutNotify(musicFinal_Value);
  if (MusicAudioSource) MusicAudioSource->volume = musicFinal_Value;
}

void SoundControlling::CheckAudioSettingsAfterSave() { CheckAudioSettings(); }

}  // namespace game
