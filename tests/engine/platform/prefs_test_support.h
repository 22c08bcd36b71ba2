#pragma once
// Helpers shared by the preference store tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace engine::testing {

/// Routes engine::log() to a logger of the test's own for the test's lifetime.
class CapturedLog {
 public:
  CapturedLog() { SetCurrentLogger(&logger_); }
  ~CapturedLog() { SetCurrentLogger(nullptr); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  /// The texts of the lines of `level`, in order.
  std::vector<std::string> Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& line : logger_.Lines()) {
      if (line.level == level) out.push_back(line.text);
    }
    return out;
  }
  void Clear() { logger_.Clear(); }

 private:
  Logger logger_;
};

/// Writes `value` through the setter of its type.
inline void SetAs(PreferenceStore& store, std::string_view key, const PrefValue& value) {
  switch (value.Type()) {
    case PrefType::Int: store.SetInt(key, value.AsInt()); break;
    case PrefType::Float: store.SetFloat(key, value.AsFloat()); break;
    case PrefType::String: store.SetString(key, value.AsString()); break;
  }
}

/// Keys and values that a store must keep exactly: SQL and quoting characters, newlines, bytes
/// beyond ASCII, an embedded NUL, a long string, the ends of the number ranges.
inline std::vector<std::pair<std::string, PrefValue>> OddEntries() {
  using namespace std::string_literals;
  return {
      {"empty", PrefValue(""s)},
      {"quotes", PrefValue("say \"hi\" and 'bye'"s)},
      {"newlines", PrefValue("line 1\nline 2\r\n\n"s)},
      {"backslash", PrefValue("C:\\path\\to\\"s)},
      {"utf8", PrefValue("Grüße, 牽引車 🚚"s)},
      {"nul", PrefValue("before\0after"s)},
      {"sql", PrefValue("'); DROP TABLE prefs; --"s)},
      {"long", PrefValue(std::string(20000, 'x') + "end")},
      {"'); DROP TABLE prefs; --", PrefValue(std::int32_t{1})},
      {"key with \"quotes\"\nand a newline", PrefValue(std::int32_t{2})},
      {"Case", PrefValue(std::int32_t{3})},
      {"case", PrefValue(std::int32_t{4})},
      {"", PrefValue(std::int32_t{5})},
      {"intMin", PrefValue(std::numeric_limits<std::int32_t>::min())},
      {"intMax", PrefValue(std::numeric_limits<std::int32_t>::max())},
      {"floatTenth", PrefValue(0.1f)},
      {"floatNegZero", PrefValue(-0.0f)},
      {"floatMax", PrefValue(std::numeric_limits<float>::max())},
      {"floatDenormal", PrefValue(std::numeric_limits<float>::denorm_min())},
      {"floatInf", PrefValue(-std::numeric_limits<float>::infinity())},
  };
}

/// True when both hold the same type and the same bits (so -0.0 differs from 0.0 and a NaN
/// equals a NaN).
inline bool SameBits(const PrefValue& a, const PrefValue& b) {
  if (a.Type() != b.Type()) return false;
  if (a.Type() != PrefType::Float) return a == b;
  const float x = a.AsFloat(), y = b.AsFloat();
  if (x != x || y != y) return x != x && y != y;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Names in `dir` that start with `prefix`, sorted.
inline std::vector<std::string> NamesStartingWith(const std::filesystem::path& dir, std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// Runs `check` in a forked child process and returns what it returned ("" when every
/// expectation held; otherwise what failed). With `unprivileged`, a child of the root user
/// first becomes the unprivileged user "nobody", so that file modes bind it as they bind a
/// player. The child shares no file locks with this process.
inline std::string InChild(const std::function<std::string()>& check, bool unprivileged = false) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(fds[0]);
    std::string result;
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      result = "cannot become an unprivileged user";
    } else {
      result = check();
    }
    const char* p = result.data();
    size_t left = result.size();
    while (left > 0) {
      ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child did not end normally)";
  return result;
}

}  // namespace engine::testing
