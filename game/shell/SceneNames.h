#pragma once
// The names of the game's scenes.

#include <string_view>

namespace game::scene_names {

/// The first scene; its name is a build setting and no code loads it.
inline constexpr std::string_view First = "Splash";
inline constexpr std::string_view Main = "Main";
inline constexpr std::string_view VehicleSelection = "VehicleSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view Complete_Failed = "Complete_Failed";

}  // namespace game::scene_names
