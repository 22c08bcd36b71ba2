/*
 * Reads the local date and time in whole seconds and converts it to and from fixed-width text.
 * ReadWallClock asks the clock attached to the engine and falls back to the operating system when
 * none is attached; the attached clock's mode then decides whether the answer is scripted, absent
 * or the system's. Times are held as if they were UTC, so the calendar arithmetic here never
 * applies a zone.
 */
#include "packages/dailyrewards/WallClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"

namespace dailyrewards {

using namespace std::chrono;

std::string FormatLocalTime(LocalTime t) {
  // floor rounds toward the past, so even before 1970 the remainder t - day stays within 0 to
  // 86399 seconds.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
  // Exactly 19 characters: digits everywhere but the separators.
  if (text.size() != 19) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // '0' stands for "any digit here". Once this loop has passed, num can convert its slices
    // without further checks.
    const char want = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : '0';
    if (want == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != want) return std::nullopt;
  }
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const year_month_day ymd{year{num(0, 4)}, month{static_cast<unsigned>(num(5, 2))},
                           day{static_cast<unsigned>(num(8, 2))}};
  const int h = num(11, 2), m = num(14, 2), s = num(17, 2);
  // ok() refuses days the month does not have, such as 2023-02-29.
  if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{m} + seconds{s};
}

LocalTime EarliestTrustedTime() { return sys_days{year{2000} / January / 1}; }

void WallClock::Attach(engine::Engine& engine) { engine.AttachUnowned(*this); }

WallClock* WallClock::Of(const engine::Engine& engine) { return engine.Find<WallClock>(); }

void WallClock::SetScripted(LocalTime start) {
  mode_ = Mode::Scripted;
  start_ = start;
}

void WallClock::SetUnavailable() { mode_ = Mode::Unavailable; }

void WallClock::SetSystem() { mode_ = Mode::System; }

std::optional<LocalTime> WallClock::Now(engine::Engine& engine) const {
  switch (mode_) {
    case Mode::Unavailable:
      return std::nullopt;
    case Mode::Scripted:
      // Fractions are dropped: 2.9 seconds of engine time give start_ plus 2.
      return start_ + seconds{static_cast<long long>(std::floor(engine.time().realtimeSinceStartup()))};
    case Mode::System:
      break;
  }
  return SystemNow();
}

std::optional<LocalTime> WallClock::SystemNow() {
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return std::nullopt;
  std::tm local{};
  if (!localtime_r(&now, &local)) return std::nullopt;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024.
  const year_month_day ymd{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                           day{static_cast<unsigned>(local.tm_mday)}};
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

std::optional<LocalTime> ReadWallClock(engine::Engine& engine) {
  if (const WallClock* clock = WallClock::Of(engine)) return clock->Now(engine);
  return WallClock::SystemNow();
}

}  // namespace dailyrewards
