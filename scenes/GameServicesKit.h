#pragma once
// The main menu's two game-services buttons: the leaderboards and the achievements, both
// through the ad object's wrappers.

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace scenes {

/// Builds "LeaderboardButton" and "AchievementsButton" on `menuCanvas`, between the bottom
/// row and the truck, where they cover no other control.
void BuildGameServicesButtons(engine::Scene& scene, engine::Transform& menuCanvas);

}  // namespace scenes
