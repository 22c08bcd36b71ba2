#pragma once
// The ad kit's sample screens: behaviours without state whose button handlers make a
// placement request and go on to the kit's next sample scene ("Pause", "Main Menu",
// "Game Over"), loaded in the background.

#include "engine/core/Behaviour.h"

namespace game {

class MainMenuScripts : public engine::Behaviour {
  TT_TYPE(MainMenuScripts)
 public:
  void MainMenuPlay();
};

class PauseMenuScript : public engine::Behaviour {
  TT_TYPE(PauseMenuScript)
 public:
  void PauseMenuPlay();
  void PauseMenu_HomePlay();
  void PauseMenu_RestartPlay();
  void Next_Scene();
};

class GameOverScript : public engine::Behaviour {
  TT_TYPE(GameOverScript)
 public:
  void GOHome();
  void GO_NextPlay();
  void GO_RestartPlay();
};

}  // namespace game
