#pragma once
// The app's settings: identifiers, addresses and keys that the game reads by name (ad network
// ids, store addresses, service keys). Every value is text. The game defines each setting with
// its default; the command line or a scenario may override any of them for one run.
//
// The engine context owns the one table of a run; there is no global instance.
// Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
 public:
  /// Declares `key` with `defaultValue`. An override made earlier stays in force. Defining a
  /// key again with another default replaces the default and logs a warning.
  void Define(std::string_view key, std::string_view defaultValue);

  /// Replaces the value of `key` for this run, whatever its default. An undefined key is
  /// defined by this (with an empty default) and a warning is logged: usually a typing error.
  void Override(std::string_view key, std::string_view value);

  /// The value of `key`: its override, else its default. An undefined key logs a warning and
  /// reads as "".
  std::string Get(std::string_view key) const;

  /// The value read as a decimal integer (optional minus sign, nothing else). `fallback`, with a
  /// warning, when the key is undefined or its text is not such a number or out of range.
  int GetInt(std::string_view key, int fallback = 0) const;

  /// The value read as a finite decimal float ("0.5", "-2", "1e3"). `fallback`, with a warning,
  /// when the key is undefined or the text is not such a number.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;

  /// True when `key` was defined or overridden.
  bool IsDefined(std::string_view key) const;

  /// Every defined key, sorted.
  std::vector<std::string> Keys() const;

 private:
  struct Entry {
    std::string defaultValue;
    std::optional<std::string> override;
    bool defined = false;  // false while only an override named the key
  };
  const Entry* FindOrWarn(std::string_view key) const;

  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
