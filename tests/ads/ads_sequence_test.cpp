// The sequence string: each piece fills one slot of one placement, and parsing stops at the
// first piece that is not an integer, keeping what it had.

#include <gtest/gtest.h>

#include "ads/AdsSequence.h"

namespace {

using game::ParseAdsSequence;
using game::PlacementSequence;

// One input string with its expected result. `pieces` counts everything between the commas, parsed
// or not.
struct ParseCase {
  const char* name;
  const char* text;
  PlacementSequence first, second, last;  // placements 0, 1 and 7
  int badPiece;                           // -1: none
  std::size_t pieces;
};

// Code n belongs to placement n / 4, slot n % 4, so code 28 opens placement 7. In
// BadPieceStopsThere piece 5 fails: placement 1 keeps only its first code, 2, yet all 8 pieces
// count. An empty string is one empty piece, bad at 0. IntMinimum is a subtraction because
// 2147483648 does not fit in an int.
const ParseCase kCases[] = {
    {"Default",
     "0,1,2,3,0,2,1,3,1,2,0,3,0,1,2,3,1,2,0,3,2,0,1,3,0,2,1,3,0,1,2,3",
     {0, 1, 2, 3},
     {0, 2, 1, 3},
     {0, 1, 2, 3},
     -1,
     32},
    {"EightCodes", "3,2,1,0,1,1,1,1", {3, 2, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, -1, 8},
    {"CutInsideAPlacement", "3,2,1,0,1,1", {3, 2, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, -1, 6},
    {"BadPieceStopsThere", "1,1,1,1,2,x,3,3", {1, 1, 1, 1}, {2, 0, 0, 0}, {0, 0, 0, 0}, 5, 8},
    {"EmptyPieceBetweenCommas", "1,,2", {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 3},
    {"EmptyString", "", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
    {"TrailingComma", "1,2,3,", {1, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 3, 4},
    {"BlanksAndSigns", " 1, +2,-3 ,4", {1, 2, -3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 4},
    {"DecimalPoint", "1.5,2", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 2},
    {"OutOfIntRange", "2147483648", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
    {"IntMinimum", "-2147483648", {-2147483647 - 1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 1},
    {"SwitchedOff", "9,9,9,9", {9, 9, 9, 9}, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 4},
    {"PastThe32ndIgnored",
     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,2,3,0,3,3,3,3",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {1, 2, 3, 0},
     -1,
     36},
    {"BadPiecePastThe32nd",
     "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,2,3,0,x",
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {1, 2, 3, 0},
     32,
     33},
};

class SequenceParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SequenceParse, FillsThePlacementsUpToTheFirstBadPiece) {
  const ParseCase& c = GetParam();
  const game::ParsedSequences p = ParseAdsSequence(c.text);
  EXPECT_EQ(p.placements[0], c.first);
  EXPECT_EQ(p.placements[1], c.second);
  EXPECT_EQ(p.placements[7], c.last);
  EXPECT_EQ(p.splitstr.size(), c.pieces);
  EXPECT_EQ(p.intSequence.size(), c.pieces);
  if (c.badPiece < 0) {
    EXPECT_FALSE(p.badPiece.has_value());
  } else {
    // This ends the case when there is no value, since the lines below read it.
    ASSERT_TRUE(p.badPiece.has_value());
    EXPECT_EQ(*p.badPiece, static_cast<std::size_t>(c.badPiece));
    // Nothing past the bad piece was parsed.
    for (std::size_t j = *p.badPiece; j < p.intSequence.size(); ++j) EXPECT_EQ(p.intSequence[j], 0) << j;
    // The bad piece's own placement may be partly filled, so the zero check starts at the next
    // one: piece 5 starts it at 2. Piece 32 gives 9, and the loop does not run.
    for (std::size_t k = static_cast<std::size_t>(c.badPiece) / 4 + 1; k < 8; ++k) {
      EXPECT_EQ(p.placements[k], (PlacementSequence{0, 0, 0, 0})) << "placement " << k;
    }
  }
}

// The case name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SequenceParse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

// The 34 codes are two more than the placements hold, which shows that the extra ones are still
// parsed. Values start at 4, so none can pass for an unfilled 0.
TEST(SequenceParse, KeepsEveryParsedCodeInStringOrder) {
  const game::ParsedSequences p = ParseAdsSequence(
      "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,"
      "27,28,29,30,31,32,33,34,35,36,37");
  ASSERT_EQ(p.intSequence.size(), 34u);
  for (std::size_t j = 0; j < p.intSequence.size(); ++j) EXPECT_EQ(p.intSequence[j], static_cast<int>(j) + 4);
  EXPECT_EQ(p.placements[7], (PlacementSequence{32, 33, 34, 35}));
}

}  // namespace
