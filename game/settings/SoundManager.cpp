/*
 * Keeps a single manager alive across scenes and builds its two sources a moment after start-up.
 * Awake claims the static instance or destroys the newcomer, Start schedules the set-up only for
 * the claimed instance, and SetAllAudiosources creates the sources. From then on the play methods,
 * which all go through PlayEffect, are heard.
 */
#include "game/settings/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance;
namespace {
// Static storage outlives the engine's objects, so the registered callback empties the reference
// on a static reset. The constant exists only to run the registration.
[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { SoundManager::instance = nullptr; });
}

TT_REGISTER(SoundManager, engine::Behaviour, t) {
  t.field("instance", &SoundManager::instance)
      .field("_AudioMixer", &SoundManager::_AudioMixer)
      .field("sounds", &SoundManager::sounds)
      .field("music", &SoundManager::music)
      .field("TruckSelectionSound", &SoundManager::TruckSelectionSound)
      .field("LevelSelectionSound", &SoundManager::LevelSelectionSound)
      .field("GameStartSound", &SoundManager::GameStartSound)
      .field("ClickSound", &SoundManager::ClickSound)
      .field("PopupSound", &SoundManager::PopupSound)
      .field("FailedSound", &SoundManager::FailedSound)
      .field("SuccessSound", &SoundManager::SuccessSound)
      .field("GameMusic", &SoundManager::GameMusic)
      .field("MenuMusic", &SoundManager::MenuMusic)
      .field("isMainMenu", &SoundManager::isMainMenu)
      .field("MusicAudiosource", &SoundManager::MusicAudiosource)
      .field("SoundsAudiosource", &SoundManager::SoundsAudiosource)
      .op("SetAllAudiosources", &SoundManager::SetAllAudiosources)
      .op("PlayClickSound", &SoundManager::PlayClickSound)
      .op("PlayPopupSound", &SoundManager::PlayPopupSound)
      .op("PlayTruckSelectionSound", &SoundManager::PlayTruckSelectionSound)
      .op("PlayLevelSelectionSound", &SoundManager::PlayLevelSelectionSound)
      .op("PlayStartGame", &SoundManager::PlayStartGame)
      .op("PlaySuccess", &SoundManager::PlaySuccess)
      .op("PlayFail", &SoundManager::PlayFail);
}

void SoundManager::Awake() {
  if (instance && instance.Get() != this) {
    // The whole object goes, not just this component, along with anything else attached to it.
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
  if (instance.Get() != this) return;  // a copy on its way out
  // The string is the name the method is registered under above, so the two must change together.
  Invoke("SetAllAudiosources", kSetUpDelay);
}

void SoundManager::SetAllAudiosources() {
  // The method is also a registered op and can be called again; the flag keeps a second call from
  // adding another pair of sources and restarting the music.
  if (setUp_) return;
  setUp_ = true;
  // This overwrites whatever group a found source had, so it must come before the music source
  // gets its own group below. Sources created later are not rerouted.
  for (engine::AudioSource* source : engine::Engine::current().scenes().FindObjectsOfType<engine::AudioSource>())
    source->mixerGroup = sounds;

  auto& music_ = gameObject().AddComponent<engine::AudioSource>();
  MusicAudiosource = &music_;
  auto& effects = gameObject().AddComponent<engine::AudioSource>();
  SoundsAudiosource = &effects;
  effects.mixerGroup = sounds;
  music_.mixerGroup = music;

  // The tune is picked once, here: changing isMainMenu after set-up has no effect on the music
  // already chosen.
  music_.clip = isMainMenu ? MenuMusic : GameMusic;
  music_.Play();
  music_.loop = true;
  music_.volume = isMainMenu ? kMenuMusicVolume : kGameMusicVolume;
}

void SoundManager::PlayEffect(const std::string& clip) {
  if (SoundsAudiosource) SoundsAudiosource->PlayOneShot(clip);
}

void SoundManager::PlayClickSound() { PlayEffect(ClickSound); }
void SoundManager::PlayPopupSound() { PlayEffect(PopupSound); }
void SoundManager::PlayTruckSelectionSound() { PlayEffect(TruckSelectionSound); }
void SoundManager::PlayLevelSelectionSound() { PlayEffect(LevelSelectionSound); }
void SoundManager::PlayStartGame() { PlayEffect(GameStartSound); }
void SoundManager::PlaySuccess() { PlayEffect(SuccessSound); }
void SoundManager::PlayFail() { PlayEffect(FailedSound); }

}  // namespace game
