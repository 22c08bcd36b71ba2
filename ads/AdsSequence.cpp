/*
 * Turns the comma-separated ad code text into a table of placements. ParseAdsSequence cuts the
 * text into pieces first, then runs them in order through ParseDecimalInt. That function reports
 * bad text or a value outside int as an empty optional instead of throwing.
 */
#include "ads/AdsSequence.h"

#include <cctype>
#include <limits>

namespace game {

std::optional<int> ParseDecimalInt(std::string_view text) {
  std::size_t i = 0, n = text.size();
  auto blank = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(text[k])) != 0; };
  while (i < n && blank(i)) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps the long long from overflowing on long input. One above the
    // int maximum is let through because -2147483648 needs it; the last range check rejects the
    // positive 2147483648.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    ++i;
    ++digits;
  }
  while (i < n && blank(i)) ++i;
  if (digits == 0 || i != n) return std::nullopt;
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

ParsedSequences ParseAdsSequence(std::string_view text) {
  ParsedSequences out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      out.splitstr.emplace_back(text.substr(start));
      break;
    }
    out.splitstr.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // For "1,2,,4" this makes four slots; the empty third piece stops the loop with badPiece 2 and
  // intSequence 1, 2, 0, 0.
  out.intSequence.assign(out.splitstr.size(), 0);
  for (std::size_t j = 0; j < out.splitstr.size(); ++j) {
    const std::optional<int> code = ParseDecimalInt(out.splitstr[j]);
    if (!code) {
      out.badPiece = j;
      break;
    }
    out.intSequence[j] = *code;
    if (j < static_cast<std::size_t>(kPlacements * kSlots)) out.placements[j / kSlots][j % kSlots] = *code;
  }
  return out;
}

}  // namespace game
