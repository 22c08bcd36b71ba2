/*
 * Fills the static id strings of GPGSIds from the settings. One table ties each setting name to
 * its string and its default, and both public methods walk it: DefineSettings registers the
 * defaults, ReadSettings copies the current values into the strings. The strings are empty until
 * ReadSettings has run.
 */
#include "ads/GPGSIds.h"

#include <array>
#include <utility>

#include "engine/platform/Settings.h"

namespace game {

namespace {

struct Entry {
  const char* setting;
  std::string* value;
  const char* fallback;
};

// A new id needs a row here and a larger array size. A size larger than the number of rows would
// compile and leave null pointers in the last entries, which both loops would then use.
std::array<Entry, 7> Entries() {
  return {{
      {"gpgs.achievement_first_match_won", &GPGSIds::achievement_first_match_won, "test-ach-000000001"},
      {"gpgs.achievement_won_10_matches", &GPGSIds::achievement_won_10_matches, "test-ach-000000002"},
      {"gpgs.achievement_play_10_matches", &GPGSIds::achievement_play_10_matches, "test-ach-000000003"},
      {"gpgs.achievement_won_50_matches", &GPGSIds::achievement_won_50_matches, "test-ach-000000004"},
      {"gpgs.achievement_play_50_matches", &GPGSIds::achievement_play_50_matches, "test-ach-000000005"},
      {"gpgs.leaderboard_total__goal", &GPGSIds::leaderboard_total__goal, "test-lbd-000000001"},
      {"gpgs.leaderboard_total_matches_won", &GPGSIds::leaderboard_total_matches_won, "test-lbd-000000002"},
  }};
}

}  // namespace

void GPGSIds::DefineSettings(engine::Settings& settings) {
  for (const Entry& e : Entries()) settings.Define(e.setting, e.fallback);
}

void GPGSIds::ReadSettings(const engine::Settings& settings) {
  for (const Entry& e : Entries()) *e.value = settings.Get(e.setting);
}

}  // namespace game
