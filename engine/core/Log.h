#pragma once
// The engine log: every line the engine or the game writes, with its level.
// Lines are kept in memory so that tests and scenario checks can read them,
// and may be echoed to a stream (the --trace flag, or the window build's console).

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

  /// Runs `fn`, code the engine calls but does not own (a behaviour callback, a routine, a
  /// timed call, a tween or ad callback), and logs what it throws as one error line,
  /// "<where> threw: <what>", instead of letting it propagate. `where` is a string or a
  /// callable that makes one, called only on failure. True when `fn` returned normally.
  template <class Where, class Fn>
  bool Guard(Where&& where, Fn&& fn) {
    try {
      std::forward<Fn>(fn)();
      return true;
    } catch (...) {
      if constexpr (std::is_invocable_v<Where>) {
        Threw(where(), std::current_exception());
      } else {
        Threw(where, std::current_exception());
      }
    }
    return false;
  }
  /// Logs `error`, caught at `where`, in the format Guard uses.
  void Threw(std::string_view where, std::exception_ptr error);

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

/// The log of the running engine, for code that has no behaviour or engine at hand (the
/// platform services); a fallback logger serves code that runs with no engine (unit tests of
/// leaf classes), and a test may point it elsewhere with SetCurrentLogger.
Logger& log();
void SetCurrentLogger(Logger* logger);
/// The logger set by `SetCurrentLogger`, or nullptr (then `log()` is the fallback).
Logger* CurrentLogger();

}  // namespace engine
