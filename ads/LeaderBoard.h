#pragma once
// LeaderBoard: the game's side of the platform's game services. It signs the player in when
// it first becomes active; the screens and the posting operations act only while signed in
// and never queue anything for later. Every operation returns at once; results arrive
// through the SDK's callbacks on the main thread.

#include <string>

#include "engine/core/Behaviour.h"

namespace gameservices {
class GameServices;
}

namespace game {

class LeaderBoard : public engine::Behaviour {
  TT_TYPE(LeaderBoard)
 public:
  /// The first activation: initialises and activates the SDK, then `LogIn`.
  void OnEnable() override;

  void LogIn();
  /// The screen of all leaderboards; while signed out, a sign-in instead (the screen is not
  /// shown when it completes).
  void OnShowLeaderBoardUI();
  void OnAddScoreToLeaderBorad(std::string LID, int score);
  void OnShowAchievementsUI();
  void AchivementProgress(std::string achiveMentID, float progress);
  void AchivementIncrement(std::string achiveMentID, int incrementVal);
  bool IsLogin();
  void OnLogOut();

 private:
  gameservices::GameServices* Sdk();
  /// Signed in: opens the screen `show` names; signed out: asks for a sign-in and shows nothing.
  void ShowScreen(void (gameservices::GameServices::*show)());
  bool started_ = false;
};

}  // namespace game
