#pragma once
// Characters of a UTF-8 text, for effects that show a text letter by letter. A character is
// one code point: a lead byte and the continuation bytes after it, so that a prefix never
// cuts a letter in half. Bytes that do not form valid UTF-8 count as one character each
// (a stray continuation byte joins the character before it). Pure functions, any thread.

#include <cstddef>
#include <string_view>

namespace game::utf8 {

/// The byte offset just past the character that starts at byte `pos` (`text.size()` at most).
std::size_t NextChar(std::string_view text, std::size_t pos);

/// The number of characters of `text`.
std::size_t CharCount(std::string_view text);

/// The first `count` characters of `text` (the whole text when it has fewer).
std::string_view Prefix(std::string_view text, std::size_t count);

}  // namespace game::utf8
