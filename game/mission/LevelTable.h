#pragma once
// The mission's built-in level table: for each of the twenty levels its caller, time limit,
// crash allowance and the opening of its objective text; and the reward table. The mission
// controller reads it when the mission scene is created.

#include <array>
#include <string>
#include <string_view>

#include "game/shell/PrefKeys.h"

namespace game::mission {

enum class Caller { Lady, Man };
enum class Opening { LongA, LongB, Short };

struct LevelRow {
  Caller caller;
  float timeLimit;     // seconds
  int crashAllowance;  // crashes that end the mission
  Opening opening;
};

/// Row k - 1 is level k.
inline constexpr std::array<LevelRow, keys::kLevelCount> kLevelTable = {{
    {Caller::Lady, 200, 3, Opening::LongA},  // 1
    {Caller::Lady, 200, 3, Opening::Short},  // 2
    {Caller::Man, 250, 4, Opening::LongB},   // 3
    {Caller::Man, 300, 4, Opening::Short},   // 4
    {Caller::Lady, 300, 5, Opening::LongB},  // 5
    {Caller::Lady, 280, 5, Opening::Short},  // 6
    {Caller::Man, 260, 5, Opening::LongB},   // 7
    {Caller::Man, 260, 5, Opening::Short},   // 8
    {Caller::Lady, 260, 5, Opening::LongB},  // 9
    {Caller::Man, 260, 5, Opening::Short},   // 10
    {Caller::Lady, 280, 6, Opening::LongB},  // 11
    {Caller::Lady, 300, 6, Opening::Short},  // 12
    {Caller::Lady, 320, 6, Opening::Short},  // 13
    {Caller::Man, 320, 6, Opening::LongB},   // 14
    {Caller::Man, 300, 6, Opening::Short},   // 15
    {Caller::Lady, 280, 6, Opening::Short},  // 16
    {Caller::Lady, 250, 6, Opening::LongB},  // 17
    {Caller::Lady, 210, 8, Opening::Short},  // 18
    {Caller::Lady, 200, 8, Opening::LongB},  // 19
    {Caller::Lady, 180, 8, Opening::Short},  // 20
}};

/// The row of level `level`, or nullptr outside 1 to 20.
const LevelRow* RowOf(int level);

/// The opening sentence of an objective.
std::string_view OpeningText(Opening opening);

/// The objective text of a row: opening, time limit, crash allowance, joined as the player
/// reads it ("Pass the level in 200 seconds. And avoid crashing you have only 3 chance").
std::string ObjectiveText(const LevelRow& row);

/// A float in its shortest form: 200 reads "200", 12.5 reads "12.5".
std::string ShortestFloat(float value);

/// The reward in coins for `n`, the level number after completion capped at 20: 500 for 2 to
/// 5, 700 for 6 to 10, 1000 for 11 to 15, 1200 for 16 to 20. Below 2 (which completion never
/// produces) it pays the lowest reward.
int MissionReward(int n);

}  // namespace game::mission
