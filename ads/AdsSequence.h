#pragma once
// The ad sequence string: plain text of network codes separated by single commas, four per
// placement in the fixed placement order. Parsing stops at the first piece that is not a
// decimal integer; what was parsed before it stays.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr int kPlacements = 8;
inline constexpr int kSlots = 4;
using PlacementSequence = std::array<int, kSlots>;

struct ParsedSequences {
  std::vector<std::string> splitstr;  // every piece, empty ones included
  std::vector<int> intSequence;       // one slot per piece; 0 past a bad piece
  /// The placements in order; four zeros where the string gave nothing.
  std::array<PlacementSequence, kPlacements> placements{};
  /// The index of the piece that stopped the parse, if one did.
  std::optional<std::size_t> badPiece;
};

/// A decimal integer in int range: optional blanks, an optional sign, digits, optional blanks.
std::optional<int> ParseDecimalInt(std::string_view text);

/// Splits `text` at every "," and parses the pieces; piece j < 32 fills slot j mod 4 of
/// placement j div 4.
ParsedSequences ParseAdsSequence(std::string_view text);

}  // namespace game
