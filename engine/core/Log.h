#pragma once
// The engine log: every line the engine or the game writes, with its level.
// Lines are kept in memory so that tests and scenario checks can read them,
// and may be echoed to a stream (the --trace flag, or the window build's console).

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Logger {
 public:
  /// Appends one line. Safe to call from any engine callback; main thread only.
  void Write(LogLevel level, std::string_view text);
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  const std::vector<LogLine>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  /// Echo every new line to `out` (nullptr stops echoing).
  void SetEcho(std::FILE* out) { echo_ = out; }
  /// Called for every new line after it is stored; used by overlays such as the window console.
  void SetListener(std::function<void(const LogLine&)> fn) { listener_ = std::move(fn); }

 private:
  std::vector<LogLine> lines_;
  std::FILE* echo_ = nullptr;
  std::function<void(const LogLine&)> listener_;
};

/// The log of the running engine. Set by the engine context for its lifetime; a
/// fallback logger serves code that runs with no engine (unit tests of leaf classes).
Logger& log();
void SetCurrentLogger(Logger* logger);
/// The logger set by `SetCurrentLogger`, or nullptr (then `log()` is the fallback).
Logger* CurrentLogger();

}  // namespace engine
