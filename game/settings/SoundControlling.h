#pragma once
// SoundControlling: a pair of volume sliders bound straight to two audio sources. It remembers
// the last slider positions (in memory only) so that a screen can put them back.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Selectable.h"

namespace game {

class SoundControlling : public engine::Behaviour {
  TT_TYPE(SoundControlling)
 public:
  // Set in the scene: the sliders (0 to 1) and the sources they drive.
  engine::Ref<engine::Slider> SoundSlider, MusicSlider;
  engine::Ref<engine::AudioSource> SoundAudioSource, MusicAudioSource;
  /// The last slider values; 0 until a slider moves.
  float soundsFinal_Value = 0.0f;
  float musicFinal_Value = 0.0f;

  /// Slider change handlers: the source's volume follows the slider, which is remembered.
  void SoundSetting();
  void MusicSetting();
  /// Put both sliders and sources back to the remembered values.
  void CheckAudioSettings();
  void CheckAudioSettingsAfterSave();
};

}  // namespace game
