#pragma once
// gameComplete_Fail: the result screen ("Complete_Failed"). It reads the outcome the mission
// stored and shows the completion dialogue (seconds taken, coins, one to three stars, and a
// rating prompt until the player has rated) or the failure dialogue; its buttons go home,
// restart the level or move on to level selection. A won level's best stars are kept.

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class CoinCounter;

class gameComplete_Fail : public engine::Behaviour {
  TT_TYPE(gameComplete_Fail)
 public:
  // ---- set in the scene ----
  engine::Ref<engine::GameObject> GameCompleteDialogue;
  engine::Ref<engine::GameObject> gameFailDialogue;
  engine::Ref<engine::Text> timeTextComp;
  engine::Ref<engine::Text> CompletionText;
  engine::Ref<engine::GameObject> StarsObj;  // carries a starFxController
  engine::Ref<engine::GameObject> RateUsDialogue;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<CoinCounter> coinCounter;  // counts the reward up beside CompletionText
  engine::Ref<engine::GameObject> towedCar;  // the car in the yard behind the panel: there after a completion only
  /// The failure dialogue's line that says which limit ended the mission (LevelFailReason);
  /// for an unknown reason it keeps the scene's own text.
  engine::Ref<engine::Text> failReasonText;

  /// What the failure dialogue says for `reason`, or "" for a reason it does not know.
  static std::string FailReasonLine(std::string_view reason);

  /// Game seconds from the completion dialogue to the rating prompt.
  static constexpr float kRatePromptDelay = 0.6f;

  /// The stars a completion in `seconds` earns: 3 above 90, 2 from 41 to 90, 1 up to 40.
  static int StarsFor(int seconds);
  /// Keeps `stars` as the best of `level` when it beats the stored best; other levels than
  /// 1 to 20 keep nothing.
  static void KeepBestStars(int level, int stars);

  void Start() override;

  void HomeButtonClicked();
  void RestartButtonClicked();  // after a completion: replays the level just completed
  void RestartFailedClicked();  // after a failure: replays the same level
  void NextButtonClicked();
  /// Opens `RateLink` (set on the button) and closes the prompt.
  void RateNow(std::string RateLink);
  void Later();
  void RateUsDialogueOpen();

 private:
  void LoadThroughLoadingScreen(std::string_view scene);
};

}  // namespace game
