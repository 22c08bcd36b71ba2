/*
 * Holds each setting as text, a default beside an optional override, and parses numbers anew at
 * each read. Define and Override can come in either order, since they fill separate fields of the
 * same entry. The reading methods look up through FindOrWarn, so an undefined key costs a log line
 * at each read and yields the fallback or an empty string.
 */
#include "engine/platform/Settings.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string FloatText(float value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same float: 0.1f
  // gives 0.1.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  // Parsing has to consume the whole text: for an int, 12px stops at the p and 1.5 at the point,
  // so both give nothing.
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

void Settings::Define(std::string_view key, std::string_view defaultValue) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), Entry{std::string(defaultValue), std::nullopt, true});
    return;
  }
  Entry& entry = it->second;
  // A key that only an override named gets its real default now, silently.
  if (entry.defined && entry.defaultValue != defaultValue) {
    log().Warning("Settings: " + Quote(key) + " is defined twice; its default changes from " +
                  Quote(entry.defaultValue) + " to " + Quote(defaultValue));
  }
  entry.defaultValue = std::string(defaultValue);
  entry.defined = true;
}

void Settings::Override(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    log().Warning("Settings: override of undefined setting " + Quote(key) + "; defining it");
    it = entries_.emplace(std::string(key), Entry{}).first;
  }
  // An empty value is still an override: the optional then holds an empty string, which wins over
  // the default.
  it->second.override = std::string(value);
}

const Settings::Entry* Settings::FindOrWarn(std::string_view key) const {
  auto it = entries_.find(key);
  // The pointer stays valid while other keys are added, because map nodes do not move.
  if (it != entries_.end()) return &it->second;
  log().Warning("Settings: " + Quote(key) + " is not defined; reading it as \"\"");
  return nullptr;
}

std::string Settings::Get(std::string_view key) const {
  const Entry* entry = FindOrWarn(key);
  if (!entry) return {};
  return entry->override ? *entry->override : entry->defaultValue;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const Entry* entry = FindOrWarn(key);
  if (!entry) return fallback;
  const std::string& text = entry->override ? *entry->override : entry->defaultValue;
  if (std::optional<int> value = ParseWhole<int>(text)) return *value;
  log().Warning("Settings: " + Quote(key) + " = " + Quote(text) + " is not an integer; using " +
                std::to_string(fallback));
  return fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
  const Entry* entry = FindOrWarn(key);
  if (!entry) return fallback;
  const std::string& text = entry->override ? *entry->override : entry->defaultValue;
  // from_chars also accepts inf and nan, so the finite check sends those to the fallback.
  if (std::optional<float> value = ParseWhole<float>(text); value && std::isfinite(*value)) return *value;
  log().Warning("Settings: " + Quote(key) + " = " + Quote(text) + " is not a number; using " +
                FloatText(fallback));
  return fallback;
}

// Unlike the reads, this logs nothing for a missing key.
bool Settings::IsDefined(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::vector<std::string> Settings::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) keys.push_back(key);
  return keys;
}

}  // namespace engine
