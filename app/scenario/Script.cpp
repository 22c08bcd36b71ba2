/*
 * Splits scenario text into numbered lines of words and reads numbers and booleans from single
 * words. Tokenize keeps for each word whether it was quoted, because later steps treat a quoted
 * word as plain text. The two parsers return nothing for text they do not accept and leave the
 * error message to the caller.
 */
#include "app/scenario/Script.h"

#include <cerrno>
#include <cstdlib>

namespace app::scenario {

std::vector<Line> Tokenize(const std::string& source, std::optional<ParseError>& error) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  // The <= lets an empty source pass through once; the break at the bottom ends the loop after the
  // last line.
  while (pos <= source.size()) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string raw = source.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Files with Windows line ends would otherwise carry the '\r' into the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();

    Line line;
    line.number = number;
    std::size_t i = 0;
    while (i < raw.size()) {
      char c = raw[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      // Reached only at the start of a word, so "a#b" stays one word.
      if (c == '#') break;
      Token tok;
      if (c == '"') {
        tok.quoted = true;
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          char d = raw[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d == '\\') {
            // A backslash at the end of the line leaves the string open and is reported as
            // unterminated.
            if (i >= raw.size()) break;
            char e = raw[i++];
            if (e == 'n') tok.text += '\n';
            else if (e == '"' || e == '\\') tok.text += e;
            else {
              error = ParseError{number, std::string("unknown escape \\") + e};
              return {};
            }
            continue;
          }
          tok.text += d;
        }
        if (!closed) {
          error = ParseError{number, "unterminated string"};
          return {};
        }
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') {
          if (raw[i] == '"') {
            error = ParseError{number, "a quote inside a word"};
            return {};
          }
          tok.text += raw[i++];
        }
      }
      line.words.push_back(std::move(tok));
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
    if (end == source.size()) break;
  }
  return lines;
}

std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  bool digits = false, dot = false;
  // Checked by hand because strtod alone also takes exponents, hexadecimal, "inf" and "nan". "5."
  // and ".5" pass; "-" and "." lack a digit.
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') digits = true;
    else if (text[i] == '.' && !dot) dot = true;
    else return std::nullopt;
  }
  if (!digits) return std::nullopt;
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace app::scenario
