#pragma once
// SoundManager: the one persistent sound object. It plays the background music in a loop and
// the interface effects as one-shots, and routes audio sources to the mixer's two groups.
// The first one created survives every scene load; a copy in a later scene destroys itself,
// so the music started by the first one keeps playing.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace game {

class SoundManager : public engine::Behaviour {
  TT_TYPE(SoundManager)
 public:
  /// The one surviving manager.
  static engine::Ref<SoundManager> instance;

  /// Seconds of game time after start-up before SetAllAudiosources runs.
  static constexpr float kSetUpDelay = 0.05f;
  static constexpr float kMenuMusicVolume = 0.85f;
  static constexpr float kGameMusicVolume = 0.6f;

  // Set in the scene: the mixer, its groups and the clips (names).
  std::string _AudioMixer;
  std::string sounds;  // the effects group
  std::string music;   // the music group
  std::string TruckSelectionSound, LevelSelectionSound, GameStartSound, ClickSound, PopupSound, FailedSound,
      SuccessSound;
  std::string GameMusic, MenuMusic;
  /// Set in the scene: this manager starts the menu music rather than the game music.
  bool isMainMenu = false;

  /// Made by SetAllAudiosources on the manager's own object.
  engine::Ref<engine::AudioSource> MusicAudiosource;
  engine::Ref<engine::AudioSource> SoundsAudiosource;

  void Awake() override;
  void Start() override;

  /// Set-up: routes every audio source of the loaded scenes to `sounds`, adds the music and
  /// effects sources and starts the music. Runs once in the manager's life.
  void SetAllAudiosources();

  // Each plays its clip once on the effects source; before set-up they play nothing.
  void PlayClickSound();
  void PlayPopupSound();
  void PlayTruckSelectionSound();
  void PlayLevelSelectionSound();
  void PlayStartGame();
  void PlaySuccess();
  void PlayFail();

 private:
  void PlayEffect(const std::string& clip);
  bool setUp_ = false;
};

}  // namespace game
