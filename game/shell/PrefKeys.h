#pragma once
// Every preference key the game reads or writes, and the fixed values some of them hold.
// Scenes hand progress to one another only through these keys.

#include <limits>
#include <string>
#include <string_view>

namespace game::keys {

// Progress and cash
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view totalLevels = "totalLevels";
inline constexpr std::string_view SelectedCar = "SelectedCar";
inline constexpr std::string_view TotalEarning = "TotalEarning";
inline constexpr std::string_view LevelEarning = "LevelEarning";
inline constexpr std::string_view TimerLeft = "TimerLeft";
inline constexpr std::string_view LevelCompletion = "LevelCompletion";
/// Which limit ended the last failed mission: TimeOver or CrashLimit (values below), written
/// with LevelCompletion = LevelFailed; the result screen's failure dialogue says it.
inline constexpr std::string_view LevelFailReason = "LevelFailReason";
/// The ownership key of truck `index` ("Car1Status"); truck 0 has none and is always owned.
inline std::string CarStatus(int index) { return "Car" + std::to_string(index) + "Status"; }

// First-run flags
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view HandFirstCheck = "HandFirstCheck";
inline constexpr std::string_view privacy = "privacy";
inline constexpr std::string_view FirstTimeSound = "FirstTimeSound";

// Rating
inline constexpr std::string_view RateUsSubmitted = "RateUsSubmitted";
inline constexpr std::string_view StarsRated = "StarsRated";
inline constexpr std::string_view RateButtonPressed = "RateButtonPressed";

// Settings
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Quality = "Quality";
inline constexpr std::string_view Controls = "Controls";
inline constexpr std::string_view buttonsScale = "buttonsScale";
inline constexpr std::string_view camFar = "camFar";
inline constexpr std::string_view arrowSen = "arrowSen";
inline constexpr std::string_view steerSen = "steerSen";
inline constexpr std::string_view tiltSen = "tiltSen";
inline constexpr std::string_view gearState = "gearState";
inline constexpr std::string_view speedState = "speedState";

// Rewards and services
inline constexpr std::string_view FreeCash = "FreeCash";
inline constexpr std::string_view DoubleReward = "DoubleReward";
inline constexpr std::string_view DoublingReward = "DoublingReward";
inline constexpr std::string_view CurrentReward = "CurrentReward";
inline constexpr std::string_view IsFreeCash = "IsFreeCash";
inline constexpr std::string_view NotificationsSent = "NotificationsSent";
inline constexpr std::string_view ScreenshotIndex = "ScreenshotIndex";
inline constexpr std::string_view wasUserLogin = "wasUserLogin";

// Best results
/// The most stars level `level` (1-based) has been won with ("BestStars7"): 0 or missing
/// until the level is first won; only a better win raises it.
inline std::string BestStars(int level) { return "BestStars" + std::to_string(level); }

// Values
inline constexpr std::string_view LevelCompleted = "LevelCompleted";
inline constexpr std::string_view LevelFailed = "LevelFailed";
inline constexpr std::string_view TimeOver = "TimeOver";      // LevelFailReason: the clock ran out
inline constexpr std::string_view CrashLimit = "CrashLimit";  // LevelFailReason: crashes used up
inline constexpr std::string_view Yes = "Yes";

/// The number of missions in the campaign.
inline constexpr int kLevelCount = 20;

/// `value` + `delta`, held at the ends of the int range: the cash and level keys are stored
/// as 32-bit ints and must never wrap round (a balance past the largest int stays there).
constexpr int AddSaturating(int value, int delta) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  if (delta > 0 && value > kMax - delta) return kMax;
  if (delta < 0 && value < kMin - delta) return kMin;
  return value + delta;
}

}  // namespace game::keys
