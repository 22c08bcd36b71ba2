#pragma once
// GPGSIds: the ids the game-services console issued for the game's achievements and
// leaderboards (18 characters each). Their values belong to the services account: the app
// host reads them from its settings, whose defaults are harmless test ids.

#include <string>

namespace engine {
class Settings;
}

namespace game {

struct GPGSIds {
  static inline std::string achievement_first_match_won;
  static inline std::string achievement_won_10_matches;
  static inline std::string achievement_play_10_matches;
  static inline std::string achievement_won_50_matches;
  static inline std::string achievement_play_50_matches;
  static inline std::string leaderboard_total__goal;
  static inline std::string leaderboard_total_matches_won;

  /// The setting of each id is "gpgs." followed by its name.
  static void DefineSettings(engine::Settings& settings);
  static void ReadSettings(const engine::Settings& settings);
};

}  // namespace game
