/*
 * Translates platforms to and from their text names through one shared table, and applies quality
 * level and vibration requests to the device's state.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::array<std::pair<Device::Platform, std::string_view>, 3> kPlatformNames = {{
    {Device::Platform::Desktop, "desktop"},
    {Device::Platform::Android, "android"},
    {Device::Platform::Ios, "ios"},
}};
}  // namespace

std::string_view PlatformName(Device::Platform platform) {
  for (const auto& [p, name] : kPlatformNames) {
    if (p == platform) return name;
  }
  // Reached only for a value missing from the table.
  return "desktop";
}

// The match is exact, including case: "Android" gives nothing.
std::optional<Device::Platform> ParsePlatform(std::string_view name) {
  for (const auto& [p, text] : kPlatformNames) {
    if (text == name) return p;
  }
  return std::nullopt;
}

void Device::SetQualityLevel(int level) {
  const int last = static_cast<int>(kQualityNames.size()) - 1;
  // Levels below 0 become 0 and levels past the end become the last one, so `quality_` stays a
  // valid index into `kQualityNames`.
  const int clamped = std::clamp(level, 0, last);
  if (clamped != level) {
    log().Warning("Quality level " + std::to_string(level) + " is out of range 0.." + std::to_string(last) +
                  "; using " + std::to_string(clamped) + " (" + std::string(kQualityNames[static_cast<std::size_t>(clamped)]) + ")");
  }
  quality_ = clamped;
}

void Device::Vibrate() {
  ++vibrations_;
  // The count rises in both modes; only the log line is left out when scripted.
  if (!scripted_) log().Info("Vibrate");
}

}  // namespace engine
