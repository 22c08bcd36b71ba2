/*
 * Looks up a level's row, builds its objective sentence from the row's values, and grades the
 * reward by level number.
 */
#include "game/mission/LevelTable.h"

#include <charconv>

namespace game::mission {

const LevelRow* RowOf(int level) {
  // Levels count from 1 and rows from 0, so level 1 reads row 0; the check must come before the
  // subtraction is used as an index.
  if (level < 1 || level > keys::kLevelCount) return nullptr;
  return &kLevelTable[static_cast<std::size_t>(level - 1)];
}

std::string_view OpeningText(Opening opening) {
  switch (opening) {
    case Opening::LongA:
      return "Take Tow truck and tow the vehicle to final destination , you have to pass the level in ";
    case Opening::LongB:
      return "Take Tow truck and tow the vehicle to final destination , you have to Pass the level in ";
    case Opening::Short:
      break;
  }
  return "Pass the level in ";
}

std::string ShortestFloat(float value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the end of the text comes from `res.ptr`.
  return std::string(buf, res.ptr);
}

std::string ObjectiveText(const LevelRow& row) {
  return std::string(OpeningText(row.opening)) + ShortestFloat(row.timeLimit) +
         " seconds. And avoid crashing you have only " + std::to_string(row.crashAllowance) + " chance";
}

int MissionReward(int n) {
  // The highest bound is tested first, as each test relies on the ones above having failed: 11
  // misses 16 and pays 1000.
  if (n >= 16) return 1200;
  if (n >= 11) return 1000;
  if (n >= 6) return 700;
  return 500;
}

}  // namespace game::mission
