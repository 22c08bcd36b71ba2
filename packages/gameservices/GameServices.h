#pragma once
// The platform's game services as the game sees them: signing the local user in and out,
// leaderboards and achievements. Every asynchronous answer (sign-in, score and achievement
// reports) is delivered on the main thread at a frame point, never inside the call that
// asked for it.
//
// The sign-in answer is scripted: a successful sign-in after `kDefaultSignInDelay` seconds
// unless `SetSignInResult(false)` says otherwise. The signed-in state belongs to the SDK and
// outlives an engine restart within the process, as a platform's account would.
//
// Records live in the preference store, one key each:
// - "GameServices.Leaderboard.<id>": the best score posted to leaderboard <id>, a decimal
//   64-bit integer as text;
// - "GameServices.Achievement.<id>": "<percent>" for progress reports (0..100), or
//   "steps <n>" once it has been incremented.
// A record that is not text of that form is logged and dropped: the entry starts fresh.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
}

namespace gameservices {

inline constexpr const char* kLeaderboardPrefix = "GameServices.Leaderboard.";
inline constexpr const char* kAchievementPrefix = "GameServices.Achievement.";
/// Steps an incremental achievement needs to unlock unless `SetStepsToUnlock` says otherwise.
inline constexpr int kDefaultStepsToUnlock = 10;

/// The client configuration the SDK is initialised with; the default sets no option.
struct ClientConfiguration {
  friend bool operator==(const ClientConfiguration&, const ClientConfiguration&) = default;
};

struct ScoreRecord {
  std::string leaderboard;
  std::int64_t best = 0;
};

struct AchievementRecord {
  std::string achievement;
  /// 0..100.
  double percent = 0.0;
  /// Steps reached (incremental achievements), 0 otherwise.
  int steps = 0;
  bool unlocked() const { return percent >= 100.0; }
};

/// What `ShowLeaderboardUI` and `ShowAchievementsUI` open; the window draws it.
enum class Screen { None, Leaderboards, Achievements };

class GameServices {
 public:
  static constexpr double kDefaultSignInDelay = 0.5;

  /// Hangs this SDK off `engine` (it must outlive it) and drops the answers still pending for
  /// an earlier engine; the signed-in state and the scripted answer stay.
  void Attach(engine::Engine& engine);
  /// The SDK of `engine`, or nullptr when none is attached.
  static GameServices* Of(const engine::Engine& engine);

  // ---- scripting ----
  /// The answer of the sign-ins asked from now on.
  void SetSignInResult(bool ok) { signInOk_ = ok; }
  void SetSignInDelay(double seconds) { signInDelay_ = seconds; }
  void SetStepsToUnlock(std::string_view achievement, int steps);

  // ---- the SDK's operations ----
  static ClientConfiguration DefaultConfiguration() { return {}; }
  void SetDebugLogging(bool on) { debugLog_ = on; }
  void Initialize(const ClientConfiguration& config);
  /// Makes the SDK the active social platform.
  void Activate();
  /// Signs the local user in; `done` gets the result later.
  void Authenticate(std::function<void(bool)> done);
  bool IsAuthenticated() const { return signedIn_; }
  /// Opens the screen of all leaderboards (signed in only).
  void ShowLeaderboardUI();
  void ShowAchievementsUI();
  /// Keeps `score` as the best of `leaderboard` when it beats the stored one.
  void ReportScore(std::string leaderboard, std::int64_t score, std::function<void(bool)> done);
  /// Sets the progress of `achievement` (percent; never lowers it).
  void ReportProgress(std::string achievement, double percent, std::function<void(bool)> done);
  /// Adds `steps` to an incremental achievement.
  void IncrementAchievement(std::string achievement, int steps, std::function<void(bool)> done);
  void SignOut();

  // ---- the records and the screen ----
  std::vector<ScoreRecord> Scores() const;
  std::vector<AchievementRecord> Achievements() const;
  Screen screen() const { return screen_; }
  /// Closes the screen, as its close button does.
  void CloseScreen();
  /// The object that draws the open screen ("GameServicesScreen"), nullptr when none is open.
  engine::GameObject* screenObject() const;

  // ---- what the game asked ----
  bool initialized() const { return initialized_; }
  bool debugLogging() const { return debugLog_; }
  int activations() const { return activations_; }
  int signInRequests() const { return signInRequests_; }
  int reports() const { return reports_; }

  /// Runs the answers that are due; the engine calls it once a frame after input.
  void DeliveryPoint();

 private:
  struct Pending {
    double at;
    std::function<void()> fn;
  };
  void After(double delay, std::function<void()> fn);
  void Debug(std::string_view text) const;
  int StepsToUnlock(std::string_view achievement) const;
  /// The stored record under `key`, if any; an unreadable one is logged and counts as none.
  std::optional<AchievementRecord> StoredAchievement(const std::string& key, std::string_view achievement) const;
  void Open(Screen screen);
  void BuildScreen();
  engine::Ref<engine::GameObject> screenObject_;

  engine::Engine* engine_ = nullptr;
  std::vector<Pending> pending_;
  std::vector<std::pair<std::string, int>> stepsToUnlock_;
  bool signInOk_ = true;
  double signInDelay_ = kDefaultSignInDelay;
  bool signedIn_ = false;
  bool initialized_ = false;
  bool debugLog_ = false;
  Screen screen_ = Screen::None;
  int activations_ = 0;
  int signInRequests_ = 0;
  int reports_ = 0;
};

/// The text of a record, parsed; nothing when it is not of the form above.
std::optional<std::int64_t> ParseScore(std::string_view text);
std::optional<AchievementRecord> ParseAchievement(std::string_view text, int stepsToUnlock);

}  // namespace gameservices
