#pragma once
// The daily-rewards calendar of the main menu and the menu's button that opens it.

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace scenes {

/// Builds the calendar on a canvas of its own (above the home promotion, below the menu's
/// dialogues, so a first start's privacy notice stays above it) and the daily-reward button on
/// `menuCanvas`.
void BuildDailyRewards(engine::Scene& scene, engine::Transform& menuCanvas);

}  // namespace scenes
