#pragma once
// levelSelectionScript: the level grid. Levels passed read "Cleared", the newest unlocked level
// reads "NEW", pulses and is highlighted, and locked levels carry a lock and cannot be pressed.
// Picking a level stores it as CurrentLevel and types its objective; play loads the mission.
// The per-level arrays are indexed by level number - 1 and hold one entry per level (20).

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/effects/Typing1.h"

namespace game {

class levelSelectionScript : public engine::Behaviour {
  TT_TYPE(levelSelectionScript)
 public:
  /// Seconds before an objective starts typing.
  static constexpr float kTypingDelay = 0.4f;
  /// Seconds of game time from LoadingFalse to adCall.
  static constexpr float kAdCallDelay = 0.5f;

  // Set in the scene. Each level button has a Button, a BubbleFast and its label at child 1.
  std::vector<engine::Ref<engine::GameObject>> levels;
  std::vector<engine::Ref<engine::GameObject>> locks;
  std::vector<engine::Ref<engine::GameObject>> hover_Levels;
  std::vector<std::string> ObjectivesOfMission;
  engine::Ref<Typing1> MissionDescription;
  engine::Ref<engine::GameObject> PlayButton, Loading, LevelHand;
  engine::Ref<engine::Text> StoreCoins, cashText;
  /// Cleared at creation; nothing else uses it.
  int selectedLevel = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Picks the level of button `level` (0-based): CurrentLevel = level + 1.
  void LevelButtonClicked(int level);
  /// Loads the mission of the stored CurrentLevel through the loading screen.
  void playButtonClicked();
  void BackButtonClicked();
  /// Hides Loading, then after 0.5 s of game time runs adCall.
  void LoadingFalse();
  void LoadingFalseback();
  /// Loads the mission directly, without the loading screen.
  void adCall();
  void WatchVideo();
  /// Dismisses the pointing-hand hint for good.
  void HandCheck();

 private:
  /// The level unlocked newest: totalLevels kept within 1..20.
  int NewestLevel();
  void TypeObjective(int levelNumber);
  void Highlight(int index);
  engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list, int index) const;
  void SetLabel(int index, const std::string& text);
};

}  // namespace game
