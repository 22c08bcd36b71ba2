#pragma once
// The small services of the device: the platform the app reports, the quit request, the screen
// sleep timeout, the graphics quality level and vibration. One object, owned by the engine
// context; main thread only.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

/// Special values of `Device::sleepTimeout`; other values are seconds of inactivity.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;     // keep the screen on
  static constexpr int SystemSetting = -2;  // follow the device's own setting
};

class Device {
 public:
  /// The platform the app reports. Desktop by default; the others make the game behave as it
  /// does on that phone (simulated ad networks, game services and notifications). Nested
  /// because `engine::Platform` is the bundle of platform services.
  enum class Platform { Desktop, Android, Ios };

  /// The quality levels, from 0: "Low", "Medium", "High".
  static constexpr std::array<std::string_view, 3> kQualityNames = {"Low", "Medium", "High"};
  static constexpr int kDefaultQualityLevel = 1;

  /// `scripted` makes the services silent doubles for tests and scenarios: `Vibrate` only
  /// counts instead of also writing its log line.
  explicit Device(Platform platform = Platform::Desktop, bool scripted = false)
      : platform_(platform), scripted_(scripted) {}

  Platform platform() const { return platform_; }
  void SetPlatform(Platform platform) { platform_ = platform; }
  /// True on Android and iOS.
  bool isMobilePlatform() const { return platform_ != Platform::Desktop; }

  /// Asks the application to quit; the main loop ends after the current frame. Callable from
  /// any behaviour callback; calling it again changes nothing.
  void Quit() { quit_ = true; }
  bool HasQuit() const { return quit_; }

  /// Seconds of inactivity before the screen dims, or a `SleepTimeout` value.
  int sleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  /// The graphics quality level, 0 to `kQualityNames.size() - 1`.
  int GetQualityLevel() const { return quality_; }
  /// Sets the quality level. A level outside the range is clamped to it, with a warning.
  void SetQualityLevel(int level);
  /// The name of the current quality level.
  std::string_view QualityName() const { return kQualityNames[static_cast<std::size_t>(quality_)]; }

  /// The platform's default short vibration. On the desktop this writes the log line "Vibrate".
  void Vibrate();
  /// Vibrations asked for so far.
  int VibrationCount() const { return vibrations_; }

 private:
  Platform platform_;
  bool scripted_;
  bool quit_ = false;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
  int quality_ = kDefaultQualityLevel;
  int vibrations_ = 0;
};

/// "desktop", "android" or "ios".
std::string_view PlatformName(Device::Platform platform);
/// The platform named exactly "desktop", "android" or "ios"; nothing for any other text.
std::optional<Device::Platform> ParsePlatform(std::string_view name);

}  // namespace engine
