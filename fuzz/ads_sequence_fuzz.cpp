// The remote ad sequence string: any text parses without a crash, touches only the eight
// placements' four slots, and stops at the first piece that is not an integer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/AdsSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::ParsedSequences p = game::ParseAdsSequence(text);
  if (p.splitstr.size() != p.intSequence.size() || p.splitstr.empty()) __builtin_trap();
  const std::size_t stop = p.badPiece ? *p.badPiece : p.splitstr.size();
  if (stop > p.splitstr.size()) __builtin_trap();
  for (std::size_t j = 0; j < p.intSequence.size(); ++j) {
    const std::optional<int> code = game::ParseDecimalInt(p.splitstr[j]);
    if (j < stop && (!code || *code != p.intSequence[j])) __builtin_trap();
    if (j == stop && code) __builtin_trap();                   // the stop is at a bad piece
    if (j >= stop && p.intSequence[j] != 0) __builtin_trap();  // nothing parsed past it
    const std::size_t slot = j;
    if (slot < 32) {
      const int placed = p.placements[slot / 4][slot % 4];
      if (placed != (j < stop ? p.intSequence[j] : 0)) __builtin_trap();
    }
  }
  // Slots past the last piece stay zero.
  for (std::size_t slot = p.splitstr.size(); slot < 32; ++slot) {
    if (p.placements[slot / 4][slot % 4] != 0) __builtin_trap();
  }
  return 0;
}
