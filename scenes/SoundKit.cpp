/*
 * Fills a sound manager with the names of its mixer, groups and clips, and connects objects and
 * buttons to its effects. An effect is passed as a pointer to a member function, so controls are
 * bound without holding a manager.
 */
#include "scenes/SoundKit.h"

#include <string>

#include "game/settings/GameAudio.h"
#include "game/settings/SoundOnShow.h"

namespace scenes {

game::SoundManager& BuildSoundManager(engine::Scene& scene, bool isMainMenu) {
  // The names are assigned after the component is added, so set-up that reads them must wait until
  // this function returns.
  auto& m = scene.CreateObject("SoundManager").AddComponent<game::SoundManager>();
  namespace a = game::audio;
  m._AudioMixer = std::string(a::kMixerName);
  m.sounds = std::string(a::kSoundGroup);
  m.music = std::string(a::kMusicGroup);
  m.TruckSelectionSound = std::string(a::TruckSelection);
  m.LevelSelectionSound = std::string(a::LevelSelection);
  m.GameStartSound = std::string(a::GameStart);
  m.ClickSound = std::string(a::Click);
  m.PopupSound = std::string(a::Popup);
  m.FailedSound = std::string(a::Failed);
  m.SuccessSound = std::string(a::Success);
  m.GameMusic = std::string(a::GameMusic);
  m.MenuMusic = std::string(a::MenuMusic);
  m.isMainMenu = isMainMenu;
  return m;
}

void SoundOnShow(engine::GameObject& object, void (game::SoundManager::*effect)()) {
  object.AddComponent<game::SoundOnShow>().effect = effect;
}

void BindSound(engine::Button& button, void (game::SoundManager::*effect)()) {
  button.onClick.AddListener([effect] {
    // The manager is looked up at each click, so the button may be built before it exists.
    // `effect` itself is not checked and must not be null.
    if (game::SoundManager::instance) (game::SoundManager::instance.Get()->*effect)();
  });
}

}  // namespace scenes
