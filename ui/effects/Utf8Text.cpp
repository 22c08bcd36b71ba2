/*
 * Walks UTF-8 text by skipping continuation bytes; counting and cutting both rest on NextChar.
 */
#include "ui/effects/Utf8Text.h"

namespace game::utf8 {
namespace {
// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 gives 0x80.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }
}  // namespace

std::size_t NextChar(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  // Advances unconditionally, so loops over NextChar end even on a stray continuation byte.
  ++pos;
  while (pos < text.size() && IsContinuation(text[pos])) ++pos;
  return pos;
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = NextChar(text, pos)) ++count;
  return count;
}

std::string_view Prefix(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count && end < text.size(); ++i) end = NextChar(text, end);
  return text.substr(0, end);
}

}  // namespace game::utf8
