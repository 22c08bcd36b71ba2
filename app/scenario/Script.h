#pragma once
// Scenario files: one command per line, words separated by blanks, `#` comments outside
// quotes, strings in double quotes with \" \\ and \n escapes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app::scenario {

struct Token {
  std::string text;
  bool quoted = false;
};

struct Line {
  int number = 0;
  std::vector<Token> words;
};

struct ParseError {
  int line = 0;
  std::string message;
};

/// Splits `source` into command lines (blank and comment-only lines are dropped).
/// Returns the first error instead when a line cannot be split (an unterminated string, a bad escape).
std::vector<Line> Tokenize(const std::string& source, std::optional<ParseError>& error);

/// A decimal number ("3", "-0.25"); nothing for any other text.
std::optional<double> ParseNumber(const std::string& text);
/// "true" / "false".
std::optional<bool> ParseBool(const std::string& text);

}  // namespace app::scenario
