/*
 * Signs the player in to the platform's game services and forwards scores, achievements and
 * screens to the SDK. Each operation fetches the SDK pointer afresh and copes with a null one. The
 * first activation initialises the SDK before anything else uses it, then signs in through LogIn.
 * After that, posting and screens depend on the SDK's own authenticated state, not on a copy kept
 * here.
 */
#include "ads/LeaderBoard.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/PreferenceStore.h"
#include "game/shell/PrefKeys.h"
#include "packages/gameservices/GameServices.h"

namespace game {

TT_REGISTER(LeaderBoard, engine::Behaviour, t) {
  t.op("LogIn", &LeaderBoard::LogIn)
      .op("OnShowLeaderBoardUI", &LeaderBoard::OnShowLeaderBoardUI)
      .op("OnAddScoreToLeaderBorad", &LeaderBoard::OnAddScoreToLeaderBorad)
      .op("OnShowAchievementsUI", &LeaderBoard::OnShowAchievementsUI)
      .op("AchivementProgress", &LeaderBoard::AchivementProgress)
      .op("AchivementIncrement", &LeaderBoard::AchivementIncrement)
      .op("IsLogin", &LeaderBoard::IsLogin)
      .op("OnLogOut", &LeaderBoard::OnLogOut);
}

gameservices::GameServices* LeaderBoard::Sdk() { return gameservices::GameServices::Of(engine()); }

void LeaderBoard::OnEnable() {
  // OnEnable can run again on a later activation. The flag is set before the SDK check, so an
  // activation that finds no SDK also counts as the first and is not repeated.
  if (started_) return;
  started_ = true;
  auto* sdk = Sdk();
  if (!sdk) return;
  const gameservices::ClientConfiguration config = gameservices::GameServices::DefaultConfiguration();
  sdk->SetDebugLogging(true);
  sdk->Initialize(config);
  sdk->Activate();
  LogIn();
}

void LeaderBoard::LogIn() {
  auto* sdk = Sdk();
  if (!sdk) return;
  sdk->Activate();
  engine::Engine* e = &engine();
  // The callback holds the engine and SDK pointers instead of `this`, so a result that arrives
  // after this component is destroyed does not touch it.
  sdk->Authenticate([e, sdk](bool ok) {
    if (ok) {
      e->logger().Info("Login Sucess ");
      sdk->Activate();
    } else {
      e->logger().Info("Login failed ");
    }
    // Preferences are saved whether the sign-in succeeded or failed.
    engine::PreferenceStore::Of(*e).Save();
  });
}

void LeaderBoard::ShowScreen(void (gameservices::GameServices::*show)()) {
  auto* sdk = Sdk();
  if (!sdk) return;
  if (!sdk->IsAuthenticated()) {
    LogIn();
    return;
  }
  sdk->Activate();
  (sdk->*show)();
}

void LeaderBoard::OnShowLeaderBoardUI() { ShowScreen(&gameservices::GameServices::ShowLeaderboardUI); }

void LeaderBoard::OnShowAchievementsUI() { ShowScreen(&gameservices::GameServices::ShowAchievementsUI); }

void LeaderBoard::OnAddScoreToLeaderBorad(std::string LID, int score) {
  auto* sdk = Sdk();
  if (!sdk || !sdk->IsAuthenticated()) return;
  sdk->Activate();
  engine::Engine* e = &engine();
  // The score is captured by value because the callback may run after this call has returned.
  sdk->ReportScore(std::move(LID), static_cast<std::int64_t>(score), [e, score](bool ok) {
    e->logger().Info((ok ? "Update Score Success " : "Update Score Fail ") + std::to_string(score));
  });
}

void LeaderBoard::AchivementProgress(std::string achiveMentID, float progress) {
  auto* sdk = Sdk();
  if (!sdk || !sdk->IsAuthenticated()) return;
  sdk->Activate();
  // The null callback means the outcome of the report is not logged, unlike that of a score.
  sdk->ReportProgress(std::move(achiveMentID), static_cast<double>(progress), nullptr);
}

void LeaderBoard::AchivementIncrement(std::string achiveMentID, int incrementVal) {
  auto* sdk = Sdk();
  if (!sdk || !sdk->IsAuthenticated()) return;
  sdk->Activate();
  sdk->IncrementAchievement(std::move(achiveMentID), incrementVal, nullptr);
}

bool LeaderBoard::IsLogin() {
  auto* sdk = Sdk();
  return sdk && sdk->IsAuthenticated();
}

void LeaderBoard::OnLogOut() {
  if (auto* sdk = Sdk()) sdk->SignOut();
  // The stored login flag is cleared and saved even when there is no SDK to sign out of.
  auto& prefs = engine::PreferenceStore::Of(engine());
  prefs.SetInt(keys::wasUserLogin, 0);
  prefs.Save();
}

}  // namespace game
