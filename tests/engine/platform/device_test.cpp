// The device's small services: platform names, quality levels and vibration.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace engine {
namespace {

// Checks name parsing, quality clamping and vibration counting through return values and the
// shared log. CountLines counts the log lines whose level and text both match exactly, so a
// reworded message counts as zero. The log outlives each Device, so the device tests clear it
// before they act; otherwise lines from an earlier case would be counted too.
int CountLines(LogLevel level, const std::string& text) {
  const auto& lines = log().Lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
    return line.level == level && line.text == text;
  }));
}

TEST(Platform, NamesReadBackAsTheSamePlatform) {
  for (auto platform : {Device::Platform::Desktop, Device::Platform::Android, Device::Platform::Ios}) {
    EXPECT_EQ(ParsePlatform(PlatformName(platform)), platform) << PlatformName(platform);
  }
  // Pins the spelling itself, since the round trip above would pass with other names too.
  EXPECT_EQ(PlatformName(Device::Platform::Android), "android");
  // Near matches are refused: "Android" differs from the accepted "android" only in case, and a
  // trailing space is not trimmed.
  for (const char* name : {"", "Android", "iOS", "web", "desktop "}) {
    EXPECT_EQ(ParsePlatform(name), std::nullopt) << '"' << name << '"';
  }
}

TEST(Device, QualityLevelOutsideTheRangeIsClampedWithAWarning) {
  struct Case {
    int level;
    int expected;
    const char* name;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {0, 0, "Low", nullptr},
      {2, 2, "High", nullptr},
      {-1, 0, "Low", "Quality level -1 is out of range 0..2; using 0 (Low)"},
      {3, 2, "High", "Quality level 3 is out of range 0..2; using 2 (High)"},
      {1000, 2, "High", "Quality level 1000 is out of range 0..2; using 2 (High)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Cleared before the Device is built, so the rows without a warning also require that
    // construction logs nothing.
    log().Clear();
    Device device;
    device.SetQualityLevel(c.level);
    EXPECT_EQ(device.GetQualityLevel(), c.expected);
    EXPECT_EQ(device.QualityName(), c.name);
    if (c.warning) {
      EXPECT_EQ(CountLines(LogLevel::Warning, c.warning), 1);
    } else {
      EXPECT_TRUE(log().Lines().empty());
    }
  }
}

TEST(Device, VibrateLogsOnTheDesktopAndCountsEverywhere) {
  log().Clear();
  Device desktop;
  desktop.Vibrate();
  desktop.Vibrate();
  EXPECT_EQ(desktop.VibrationCount(), 2);
  EXPECT_EQ(CountLines(LogLevel::Info, "Vibrate"), 2);

  log().Clear();
  Device scripted(Device::Platform::Android, /*scripted=*/true);
  scripted.Vibrate();
  EXPECT_EQ(scripted.VibrationCount(), 1);
  // The scripted Android device counts the call but logs nothing at any level.
  EXPECT_TRUE(log().Lines().empty());
}

}  // namespace
}  // namespace engine
