#pragma once
// TestCalling: the ad kit's test panel. Its buttons call the ad object's placements, and
// its text shows the ad kit's debug lines.

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace game {

class TestCalling : public engine::Behaviour {
  TT_TYPE(TestCalling)
 public:
  engine::Ref<engine::Text> DebugText;  // set in the scene

  void MainMenu_Ads();
  void PauseMenuAds();
  void Pause_RestartAds();
  void Pause_HomeAds();
  void GameOver_HomeAds();
  void GameOver_NextAds();
  void GameOver_RestartAds();
  void FreeCash();
  void ClearLog();
  void LoadTestScene();
  void LoadGameOver();
  void LoadMainMenu();
  void LoadPause();
};

}  // namespace game
