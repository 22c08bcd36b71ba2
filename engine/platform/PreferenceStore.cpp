/*
 * Puts the type rules and the call timing on top of the raw storage operations, and formats values
 * as text. Getters go through `Read` and setters through `Write`, which compare the stored type
 * with the wanted one and log a mismatch. `HasKey`, `Find`, `Entries` and `DeleteKey` go straight
 * to storage, without that check.
 */
#include "engine/platform/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/core/Log.h"

namespace engine {

std::string_view PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::string FormatPrefValue(const PrefValue& value) {
  std::string out(PrefTypeName(value.Type()));
  out += ' ';
  switch (value.Type()) {
    case PrefType::Int:
      out += std::to_string(value.AsInt());
      break;
    case PrefType::Float: {
      std::array<char, 64> buffer{};
      // `to_chars` ignores the locale, so the decimal mark is a point everywhere. On an error
      // nothing is appended.
      auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.AsFloat());
      out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
      break;
    }
    case PrefType::String:
      out += '"';
      // The backslash is escaped too, so the text stays unambiguous: a newline becomes `\n`, while
      // a real backslash followed by an n becomes `\\n`.
      for (char c : value.AsString()) {
        switch (c) {
          case '"':
            out += "\\\"";
            break;
          case '\\':
            out += "\\\\";
            break;
          case '\n':
            out += "\\n";
            break;
          default:
            out += c;
        }
      }
      out += '"';
      break;
  }
  return out;
}

std::optional<PrefValue> PreferenceStore::Read(std::string_view key, PrefType wanted) const {
  std::optional<PrefValue> found = Load(key);
  // A missing key leaves here empty and without a warning. Only a mismatch goes on: `GetInt` on a
  // key holding the float 0.5 logs and then returns its default.
  if (!found || found->Type() == wanted) return found;
  std::string line = "PlayerPrefs: key '";
  line += key;
  line += "' holds a ";
  line += PrefTypeName(found->Type());
  line += ", read as ";
  line += PrefTypeName(wanted);
  line += "; returning default";
  log().Warning(line);
  return std::nullopt;
}

void PreferenceStore::Write(std::string_view key, PrefValue value) {
  // The old type has to be looked up before `Store` replaces it, so each write costs a read as
  // well.
  if (std::optional<PrefValue> old = Load(key); old && old->Type() != value.Type()) {
    std::string line = "PlayerPrefs: key '";
    line += key;
    line += "' holds a ";
    line += PrefTypeName(old->Type());
    line += ", written as ";
    line += PrefTypeName(value.Type());
    line += "; replacing it";
    log().Warning(line);
  }
  Store(key, value);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  // Built first and so destroyed last, the timer covers the lookup and any warning logged during
  // it.
  Timed timed(*this, PrefCall::Read);
  std::optional<PrefValue> v = Read(key, PrefType::Int);
  return v ? v->AsInt() : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  Timed timed(*this, PrefCall::Read);
  std::optional<PrefValue> v = Read(key, PrefType::Float);
  return v ? v->AsFloat() : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Timed timed(*this, PrefCall::Read);
  std::optional<PrefValue> v = Read(key, PrefType::String);
  // `Read` has checked the type, so `std::get` cannot throw here. The string is moved out of the
  // local result rather than copied again.
  return v ? std::move(std::get<std::string>(v->value)) : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Timed timed(*this, PrefCall::Write);
  // The braces make a narrowing conversion a compile error, should int be wider than 32 bits.
  Write(key, PrefValue(std::int32_t{value}));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Timed timed(*this, PrefCall::Write);
  Write(key, PrefValue(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Timed timed(*this, PrefCall::Write);
  Write(key, PrefValue(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const {
  Timed timed(*this, PrefCall::Read);
  return Load(key).has_value();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Timed timed(*this, PrefCall::Write);
  Erase(key);
}

void PreferenceStore::Save() {
  Timed timed(*this, PrefCall::Save);
  Flush();
}

std::optional<PrefValue> PreferenceStore::Find(std::string_view key) const {
  Timed timed(*this, PrefCall::Read);
  return Load(key);
}

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::Entries() const {
  Timed timed(*this, PrefCall::Read);
  std::vector<std::pair<std::string, PrefValue>> all = LoadAll();
  // Sorting here lets `LoadAll` return its entries in any order. Strings compare as unsigned
  // bytes, so "Z" comes before "a".
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

}  // namespace engine
