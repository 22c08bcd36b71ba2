/*
 * Keeps the player's sign-in state, best scores and achievement progress, and answers requests at
 * a later frame point. A request moves its arguments into a closure that After queues with a due
 * time; the hook added by Attach runs DeliveryPoint, which takes out the due closures and calls
 * them. Report closures test the signed-in state when they run, then read and write the preference
 * store. Scores and Achievements parse the same store entries afresh on each call, so there is no
 * cached copy to keep in step.
 */
#include "packages/gameservices/GameServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace gameservices {

namespace {

// to_chars without a precision writes the shortest text that reads back as the same double,
// independent of the locale, so ParseAchievement recovers the exact value.
std::string FormatPercent(double percent) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, percent);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::optional<std::int64_t> ParseScore(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so end must reach the end of the text:
  // "12abc" is refused. A number too large for 64 bits is refused through ec.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<AchievementRecord> ParseAchievement(std::string_view text, int stepsToUnlock) {
  AchievementRecord record;
  constexpr std::string_view kSteps = "steps ";
  if (text.starts_with(kSteps)) {
    text.remove_prefix(kSteps.size());
    int steps = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || steps < 0) return std::nullopt;
    record.steps = steps;
    // "steps 3" with 10 steps to unlock gives 30 percent, and "steps 15" is capped at 100. The max
    // keeps a threshold of zero or less from becoming the divisor.
    record.percent = std::min(100.0, 100.0 * steps / std::max(1, stepsToUnlock));
    return record;
  }
  double percent = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), percent);
  // from_chars also accepts "inf" and "nan". NaN would pass both range comparisons, because each
  // is false for it, so isfinite has to catch it.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || !std::isfinite(percent) ||
      percent < 0.0 || percent > 100.0) {
    return std::nullopt;
  }
  record.percent = percent;
  return record;
}

void GameServices::Attach(engine::Engine& engine) {
  engine_ = &engine;
  // Due times are measured on the engine's own clock, so entries queued under an earlier engine
  // have no meaning on the new one.
  pending_.clear();
  screen_ = Screen::None;
  screenObject_ = nullptr;
  activations_ = signInRequests_ = reports_ = 0;
  engine.AttachUnowned(*this);
  engine.AddHook(engine::FrameStage::AfterInput, [this] { DeliveryPoint(); });
}

GameServices* GameServices::Of(const engine::Engine& engine) { return engine.Find<GameServices>(); }

// Stored step records keep only the count, so a changed threshold alters their percentage the next
// time they are parsed.
void GameServices::SetStepsToUnlock(std::string_view achievement, int steps) {
  for (auto& [id, n] : stepsToUnlock_) {
    if (id == achievement) {
      n = steps;
      return;
    }
  }
  stepsToUnlock_.emplace_back(std::string(achievement), steps);
}

int GameServices::StepsToUnlock(std::string_view achievement) const {
  for (const auto& [id, n] : stepsToUnlock_) {
    if (id == achievement) return n;
  }
  return kDefaultStepsToUnlock;
}

void GameServices::Debug(std::string_view text) const {
  if (debugLog_ && engine_) engine_->logger().Info("GameServices: " + std::string(text));
}

void GameServices::Initialize(const ClientConfiguration&) {
  initialized_ = true;
  Debug("initialised");
  if (!engine_) return;
  // The records are outside input: an unreadable one is dropped, so that it starts fresh.
  auto& prefs = engine::PreferenceStore::Of(*engine_);
  for (const auto& [key, value] : prefs.Entries()) {
    const bool score = key.starts_with(kLeaderboardPrefix);
    const bool achievement = key.starts_with(kAchievementPrefix);
    // Keys outside the two prefixes belong to other users of the store and are left alone.
    if (!score && !achievement) continue;
    const auto* text = std::get_if<std::string>(&value.value);
    const std::string_view prefix = score ? kLeaderboardPrefix : kAchievementPrefix;
    const std::string id = key.substr(prefix.size());
    // A value that is not a string, or a key that is only the prefix with no id after it, also
    // counts as unreadable.
    const bool readable = text && !id.empty() &&
                          (score ? ParseScore(*text).has_value() : ParseAchievement(*text, StepsToUnlock(id)).has_value());
    if (readable) continue;
    engine_->logger().Warning("GameServices: unreadable record " + key + ", dropped");
    prefs.DeleteKey(key);
  }
}

void GameServices::Activate() {
  ++activations_;
  Debug("activated");
}

void GameServices::After(double delay, std::function<void()> fn) {
  const double now = engine_ ? engine_->time().realtimeSinceStartup() : 0.0;
  // A negative delay counts as zero. Even then fn waits for DeliveryPoint and is not called from
  // here.
  pending_.push_back({now + std::max(0.0, delay), std::move(fn)});
}

void GameServices::DeliveryPoint() {
  const double now = engine_ ? engine_->time().realtimeSinceStartup() : 0.0;
  // Due entries leave pending_ before any of them runs, so a callback may call After without
  // disturbing this loop. What it queues waits for a later delivery point, even with zero delay.
  // Entries due together run in the order they were queued.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance keeps a rounding error from holding an answer back for another frame
    // when its time has just come.
    if (it->at <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    if (engine_) {
      engine_->logger().Guard("game services callback", p.fn);
    } else {
      p.fn();
    }
  }
}

void GameServices::Authenticate(std::function<void(bool)> done) {
  ++signInRequests_;
  // The result is fixed when the request is made, so a later SetSignInResult affects only later
  // requests. signedIn_ itself changes at delivery, and a failed attempt also ends an earlier
  // sign-in.
  const bool ok = signInOk_;
  Debug("authenticating");
  After(signInDelay_, [this, ok, done = std::move(done)] {
    signedIn_ = ok;
    Debug(ok ? "signed in" : "sign-in failed");
    if (done) done(ok);
  });
}

void GameServices::ShowLeaderboardUI() {
  if (signedIn_) Open(Screen::Leaderboards);
}

void GameServices::ShowAchievementsUI() {
  if (signedIn_) Open(Screen::Achievements);
}

void GameServices::ReportScore(std::string leaderboard, std::int64_t score, std::function<void(bool)> done) {
  ++reports_;
  After(0.0, [this, leaderboard = std::move(leaderboard), score, done = std::move(done)] {
    // These conditions are tested at delivery, so a score posted just before a sign-in completes
    // can still be accepted if that answer is delivered first. An empty leaderboard id is refused
    // because its key would be the bare prefix.
    bool ok = signedIn_ && engine_ && !leaderboard.empty();
    if (ok) {
      auto& prefs = engine::PreferenceStore::Of(*engine_);
      const std::string key = kLeaderboardPrefix + leaderboard;
      std::optional<std::int64_t> best;
      if (prefs.HasKey(key)) {
        best = ParseScore(prefs.GetString(key));
        if (!best) engine_->logger().Warning("GameServices: unreadable record " + key + ", starting it again");
      }
      // A score that does not beat the best still counts as a successful report: with 500 stored,
      // posting 480 writes nothing and done receives true.
      if (!best || score > *best) prefs.SetString(key, std::to_string(score));
    }
    if (done) done(ok);
  });
}

std::optional<AchievementRecord> GameServices::StoredAchievement(const std::string& key,
                                                                std::string_view achievement) const {
  // Needs a non-null engine_; the two callers test it as part of ok before they get here.
  auto& prefs = engine::PreferenceStore::Of(*engine_);
  if (!prefs.HasKey(key)) return std::nullopt;
  std::optional<AchievementRecord> record = ParseAchievement(prefs.GetString(key), StepsToUnlock(achievement));
  if (!record) engine_->logger().Warning("GameServices: unreadable record " + key + ", starting it again");
  return record;
}

void GameServices::ReportProgress(std::string achievement, double percent, std::function<void(bool)> done) {
  ++reports_;
  After(0.0, [this, achievement = std::move(achievement), percent, done = std::move(done)] {
    bool ok = signedIn_ && engine_ && !achievement.empty() && std::isfinite(percent);
    if (ok) {
      auto& prefs = engine::PreferenceStore::Of(*engine_);
      const std::string key = kAchievementPrefix + achievement;
      const std::optional<AchievementRecord> old = StoredAchievement(key, achievement);
      const double clamped = std::clamp(percent, 0.0, 100.0);
      // A step record is compared by its derived percentage: "steps 3" of 10 counts as 30, so
      // reporting 25 changes nothing and reporting 40 replaces it.
      if (!old || clamped > old->percent) prefs.SetString(key, FormatPercent(clamped));
    }
    if (done) done(ok);
  });
}

void GameServices::IncrementAchievement(std::string achievement, int steps, std::function<void(bool)> done) {
  ++reports_;
  After(0.0, [this, achievement = std::move(achievement), steps, done = std::move(done)] {
    bool ok = signedIn_ && engine_ && !achievement.empty() && steps > 0;
    if (ok) {
      auto& prefs = engine::PreferenceStore::Of(*engine_);
      const std::string key = kAchievementPrefix + achievement;
      const std::optional<AchievementRecord> old = StoredAchievement(key, achievement);
      // The sum is taken in 64 bits and then capped at the largest int, so the addition cannot
      // overflow and the stored count still parses as an int.
      const long long sum = static_cast<long long>(old ? old->steps : 0) + steps;
      const int total = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
      prefs.SetString(key, "steps " + std::to_string(total));
    }
    if (done) done(ok);
  });
}

void GameServices::SignOut() {
  signedIn_ = false;
  // The screens open only for a signed-in user, so an open one goes away together with the
  // sign-in.
  CloseScreen();
  Debug("signed out");
}

std::vector<ScoreRecord> GameServices::Scores() const {
  std::vector<ScoreRecord> out;
  if (!engine_) return out;
  const std::string_view prefix = kLeaderboardPrefix;
  for (const auto& [key, value] : engine::PreferenceStore::Of(*engine_).Entries()) {
    if (!key.starts_with(prefix) || key.size() == prefix.size()) continue;
    const auto* text = std::get_if<std::string>(&value.value);
    auto best = text ? ParseScore(*text) : std::nullopt;
    // This is a read-only pass: unreadable entries are skipped without touching the store.
    if (!best) continue;  // logged and replaced at the next post
    out.push_back({key.substr(prefix.size()), *best});
  }
  return out;
}

std::vector<AchievementRecord> GameServices::Achievements() const {
  std::vector<AchievementRecord> out;
  if (!engine_) return out;
  const std::string_view prefix = kAchievementPrefix;
  for (const auto& [key, value] : engine::PreferenceStore::Of(*engine_).Entries()) {
    if (!key.starts_with(prefix) || key.size() == prefix.size()) continue;
    const std::string id = key.substr(prefix.size());
    const auto* text = std::get_if<std::string>(&value.value);
    auto record = text ? ParseAchievement(*text, StepsToUnlock(id)) : std::nullopt;
    if (!record) continue;
    // The id exists only in the key, so ParseAchievement leaves this field empty and it is filled
    // in here.
    record->achievement = id;
    out.push_back(*record);
  }
  return out;
}

}  // namespace gameservices
