#pragma once
// levelSelectionScript: the level grid. Levels passed read "Cleared", the newest unlocked level
// reads "NEW", pulses and is highlighted, and locked levels carry a lock and cannot be pressed.
// Picking a level stores it as CurrentLevel and types its objective; play loads the mission.
// The per-level arrays are indexed by level number - 1 and hold one entry per level (20).
// An unlocked level that has been won shows its best stars (BestStars<level>).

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
  /// Per level: a row of three star texts, shown once the level has been won.
  std::vector<engine::Ref<engine::GameObject>> bestStars;
  engine::Color earnedStarColor{1.0f, 0.71f, 0.10f, 1.0f};
  engine::Color missingStarColor{0.35f, 0.38f, 0.46f, 1.0f};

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
  /// Shows each unlocked level's best stars, up to `newest`; hides the rows of levels never won.
  void ShowBestStars(int newest);

 private:
  /// The level unlocked newest: totalLevels kept within 1..20.
  int NewestLevel();
  void TypeObjective(int levelNumber);
  void Highlight(int index);
  engine::GameObject* At(const std::vector<engine::Ref<engine::GameObject>>& list, int index) const;
  void SetLabel(int index, const std::string& text);
};

}  // namespace game
