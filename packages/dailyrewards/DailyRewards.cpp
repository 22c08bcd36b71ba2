/*
 * Works out which prize of a daily streak can be claimed, from a stored claim and a clock.
 * Initialize reads the wall clock once; Now adds the time collected by TickTime and debugTime.
 * CheckRewards derives the public reward fields from the preference store and must run again after
 * time has moved, because TickTime does not call it. ClaimPrize stores the claim and raises an
 * event but pays nothing itself, so a listener has to hand out the reward.
 */
#include "packages/dailyrewards/DailyRewards.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"

namespace dailyrewards {

TT_REGISTER(DailyRewards, engine::Behaviour, t) {
  t.field("availableReward", &DailyRewards::availableReward)
      .field("lastReward", &DailyRewards::lastReward)
      .field("keepOpen", &DailyRewards::keepOpen)
      .field("debugTime", &DailyRewards::debugTime)
      .field("isInitialized", &DailyRewards::isInitialized)
      .op("CheckRewards", &DailyRewards::CheckRewards)
      .op("ClaimPrize", &DailyRewards::ClaimPrize)
      .op("Reset", &DailyRewards::Reset)
      .op("TickTime", &DailyRewards::TickTime);
}

std::vector<Reward> DefaultPrizeTable() {
  std::vector<Reward> table;
  for (int day = 1; day <= 32; ++day) {
    const int week = (day - 1) / 7;
    // Day 9 is in week 1 and gives 50 + 25 + 50 = 125; day 28 is overridden to 500 * 4 = 2000, and
    // day 32 would be 325 without its own rule.
    int coins = 50 + 25 * ((day - 1) % 7) + 50 * week;
    if (day % 7 == 0) coins = 500 * (week + 1);
    if (day == 32) coins = 3000;
    table.push_back({"Coins", coins, nullptr});
  }
  return table;
}

std::string FormatTimeLeft(double seconds) {
  // 90061.9 becomes 90061 and reads "25:01:01"; NaN fails the comparison and counts as zero.
  long long s = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

void DailyRewards::Start() { Initialize(); }

void DailyRewards::Initialize() {
  start_ = ReadWallClock(engine());
  elapsed_ = 0.0;
  if (!start_) {
    isInitialized = false;
    availableReward = 0;
    engine().logger().Warning("DailyRewards: the current date cannot be read");
    onInitialize.Invoke(true, "The current date cannot be read");
    return;
  }
  if (*start_ < EarliestTrustedTime()) {
    isInitialized = false;
    availableReward = 0;
    engine().logger().Warning("DailyRewards: the clock reads " + FormatLocalTime(*start_) +
                              ", before 2000-01-01; no prize is given");
    onInitialize.Invoke(true, "The device's clock is not set");
    start_.reset();
    return;
  }
  isInitialized = true;
  // Runs before the event so that listeners see the current availableReward.
  CheckRewards();
  onInitialize.Invoke(false, "");
}

std::optional<LocalTime> DailyRewards::Now() const {
  if (!start_) return std::nullopt;
  // Whole seconds only: 1.7 elapsed plus 0.5 debug adds 2. GetTimeDifference accounts for the
  // dropped fraction.
  return *start_ + std::chrono::seconds{static_cast<long long>(std::floor(elapsed_ + debugTime))};
}

void DailyRewards::WarnOnce(const std::string& state, const std::string& text) {
  // Just the latest state is remembered: repeated checks of it log once, but coming back to an
  // earlier state after another logs again.
  if (warnedFor_ == state) return;
  warnedFor_ = state;
  engine().logger().Warning(text);
}

void DailyRewards::CheckRewards() {
  availableReward = 0;
  lastReward = 0;
  hasClaim_ = false;
  lastRewardTime = EarliestTrustedTime();
  const auto now = Now();
  if (!now) return;  // no trusted clock: nothing is claimable

  auto& prefs = engine::PreferenceStore::Of(engine());
  const int count = static_cast<int>(rewards.size());
  if (!prefs.HasKey(kLastClaimKey)) {
    availableReward = count > 0 ? 1 : 0;
    return;
  }
  const std::string stored = prefs.GetString(kLastClaimKey);
  const int day = prefs.GetInt(kLastDayKey);
  const auto claimed = ParseLocalTime(stored);
  // A day beyond count also lands here, for instance when the table is shorter than it was at the
  // claim.
  if (!claimed || day < 1 || day > count) {
    // Outside input that cannot be read: start afresh, as on a first start.
    WarnOnce(stored + "/" + std::to_string(day), "DailyRewards: the stored claim (\"" + stored + "\", day " +
                                                     std::to_string(day) + ") cannot be read; treated as no claim");
    prefs.DeleteKey(kLastClaimKey);
    prefs.DeleteKey(kLastDayKey);
    availableReward = count > 0 ? 1 : 0;
    return;
  }
  hasClaim_ = true;
  lastRewardTime = *claimed;
  lastReward = day;
  const double since = std::chrono::duration<double>(*now - *claimed).count();
  if (since < 0) {
    WarnOnce(stored, "DailyRewards: the clock (" + FormatLocalTime(*now) + ") reads before the last claim (" + stored +
                         "); the next prize waits until 24 hours after that claim");
    return;
  }
  if (since < kDay) return;
  // After day 3 was claimed, 24 to 48 hours inclusive offers day 4 and anything later offers day
  // 1; after day 32 the offer is day 1 from 24 hours on.
  if (since > 2 * kDay || day >= count) {
    lastReward = 0;  // the streak starts again, or the table wraps
    availableReward = 1;
    return;
  }
  availableReward = day + 1;
}

void DailyRewards::ClaimPrize() {
  CheckRewards();
  const auto now = Now();
  if (availableReward <= 0 || !now) {
    engine().logger().Info("DailyRewards: no prize to claim");
    return;
  }
  // Copied because the second CheckRewards sets availableReward back to 0 before the event is
  // raised.
  const int day = availableReward;
  auto& prefs = engine::PreferenceStore::Of(engine());
  prefs.SetString(kLastClaimKey, FormatLocalTime(*now));
  prefs.SetInt(kLastDayKey, day);
  CheckRewards();
  onClaimPrize.Invoke(day);
}

Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) return {"Coins", 0, nullptr};
  return rewards[static_cast<std::size_t>(day - 1)];
}

double DailyRewards::GetTimeDifference() const {
  const auto now = Now();
  if (!now) return 1.0;  // never due without a trusted clock
  if (availableReward > 0 || !hasClaim_) return 0.0;
  const double sub = elapsed_ + debugTime - std::floor(elapsed_ + debugTime);
  // For a claim 10 seconds before Now and a dropped fraction of 0.25, this is -10 + 86400 - 0.25 =
  // 86389.75. A clock one hour before the claim gives about 25 hours.
  return std::chrono::duration<double>(lastRewardTime - *now).count() + kDay - sub;
}

void DailyRewards::TickTime(double seconds) { elapsed_ += seconds; }

void DailyRewards::Reset() {
  auto& prefs = engine::PreferenceStore::Of(engine());
  prefs.DeleteKey(kLastClaimKey);
  prefs.DeleteKey(kLastDayKey);
  CheckRewards();
}

}  // namespace dailyrewards
