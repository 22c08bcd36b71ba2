#pragma once
// The device's local wall clock as the daily rewards read it: a naive local date and time in
// whole seconds. The real clock asks the operating system; a scripted one starts at a given
// moment and advances with the engine's real time, or cannot be read at all.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace dailyrewards {

/// A local date and time, counted as if it were UTC (no zone, no daylight saving).
using LocalTime = std::chrono::sys_seconds;

/// "YYYY-MM-DDTHH:MM:SS".
std::string FormatLocalTime(LocalTime t);
/// The time written exactly as "YYYY-MM-DDTHH:MM:SS" with a valid date and time; nothing else.
std::optional<LocalTime> ParseLocalTime(std::string_view text);
/// 2000-01-01T00:00:00: a clock reading before it is not trusted.
LocalTime EarliestTrustedTime();

class WallClock {
 public:
  /// Hangs this clock off `engine` (not owned).
  void Attach(engine::Engine& engine);
  /// The clock of `engine`; nullptr when none was attached (the system clock is then used).
  static WallClock* Of(const engine::Engine& engine);

  /// From now on the clock reads `start` plus the engine's real time since its start.
  void SetScripted(LocalTime start);
  /// From now on the clock cannot be read.
  void SetUnavailable();
  /// Back to the operating system's clock.
  void SetSystem();

  /// The current local time, or nothing when the clock cannot be read.
  std::optional<LocalTime> Now(engine::Engine& engine) const;
  /// The operating system's local time.
  static std::optional<LocalTime> SystemNow();

 private:
  enum class Mode { System, Scripted, Unavailable };
  Mode mode_ = Mode::System;
  LocalTime start_{};
};

/// `WallClock::Of(engine)`'s reading, or the system's when none is attached.
std::optional<LocalTime> ReadWallClock(engine::Engine& engine);

}  // namespace dailyrewards
