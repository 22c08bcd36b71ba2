#pragma once
// DailyRewards: the calendar of daily coin prizes and its claim times.
//
// Rules:
// - The prize table has 32 days, shown on eight pages of four ("Page1" to "Page8"). Day 1 pays
//   50 coins; within each week the prize grows by 25 a day; every seventh day pays a bigger
//   prize (500, 1000, 1500, 2000) and the last day pays 3000.
// - Day 1 is claimable on the first start. The next day becomes claimable 24 hours after the
//   last claim. A claim more than 48 hours after the last one starts the streak again at day 1.
//   After the last day the table starts again at day 1.
// - The state lives in the preference store: "DailyRewardLastClaim" (the claim's local time,
//   "YYYY-MM-DDTHH:MM:SS") and "DailyRewardLastDay" (the day claimed, an integer).
// - The clock is the device's wall clock, read once when the component starts and advanced by
//   `TickTime`, plus `debugTime`. A reading before 2000-01-01, or none at all, raises the
//   initialisation event with its error flag set, and nothing is ever claimable.
// - A clock that reads before the last claim grants nothing until 24 hours after that claim
//   (logged). A stored claim time or day that cannot be read is logged and treated as no claim.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Texture.h"
#include "packages/dailyrewards/WallClock.h"

namespace dailyrewards {

inline constexpr const char* kLastClaimKey = "DailyRewardLastClaim";
inline constexpr const char* kLastDayKey = "DailyRewardLastDay";

struct Reward {
  std::string unit = "Coins";
  int reward = 0;
  std::shared_ptr<const engine::Sprite> sprite;
};

/// The 32-day table described above.
std::vector<Reward> DefaultPrizeTable();

/// "HH:MM:SS" of `seconds`, rounded down to the whole second; hours may pass 24; a time of zero
/// or less reads "00:00:00".
std::string FormatTimeLeft(double seconds);

class DailyRewards : public engine::Behaviour {
  TT_TYPE(DailyRewards)
 public:
  static constexpr double kDay = 24.0 * 3600.0;

  /// The prize table: entry i is day i + 1.
  std::vector<Reward> rewards = DefaultPrizeTable();
  /// The claimable day (1-based), 0 when none.
  int availableReward = 0;
  /// The day of the last claim of the running streak, 0 when none.
  int lastReward = 0;
  /// Keep the calendar open after the reward window closes.
  bool keepOpen = false;
  /// Seconds added to the clock (debug controls).
  double debugTime = 0.0;
  /// The last claim's local time; the earliest trusted time when there is none.
  LocalTime lastRewardTime = EarliestTrustedTime();
  /// The clock was read and trusted.
  bool isInitialized = false;

  /// Raised by `ClaimPrize` with the day claimed.
  engine::Event<int> onClaimPrize;
  /// Raised once the clock was read: error flag and message.
  engine::Event<bool, std::string> onInitialize;

  void Start() override;

  /// Reads the clock (from the engine's wall clock) and raises the initialisation event.
  void Initialize();
  /// Updates `availableReward` and `lastReward` from the stored claim and the clock.
  void CheckRewards();
  /// Claims `availableReward`, stores the claim and raises `onClaimPrize`. Nothing when no day
  /// is claimable.
  void ClaimPrize();
  /// The prize of 1-based `day`; an empty prize outside the table.
  Reward GetReward(int day) const;
  /// Seconds until the next prize; zero or less when one is due.
  double GetTimeDifference() const;
  std::string GetFormattedTime(double seconds) const { return FormatTimeLeft(seconds); }
  /// Advances the clock by `seconds`.
  void TickTime(double seconds);
  /// Forgets every claim.
  void Reset();
  /// The component's current time; nothing before initialisation.
  std::optional<LocalTime> Now() const;

 private:
  std::optional<LocalTime> start_;
  double elapsed_ = 0.0;
  bool hasClaim_ = false;
  std::string warnedFor_;  // the stored state a warning was written for
  void WarnOnce(const std::string& state, const std::string& text);
};

}  // namespace dailyrewards
