#pragma once
// What the network adapters share: the ad SDK of the running engine, the ad kit's debug
// channel and the engine log.

#include <string>
#include <string_view>

#include "packages/adsdk/AdSdk.h"

namespace game::adkit {

/// The SDK of the running engine; throws when none is attached (the ad kit runs without its
/// networks), so the request fails as a missing network does.
adsdk::AdSdk& Sdk();
/// The SDK, or nullptr.
adsdk::AdSdk* FindSdk();
/// `AdsLoader.Log` on its instance, when there is one.
void DebugLog(const std::string& line);
void EngineLog(std::string_view line);
void EngineWarning(std::string_view line);
/// True when the device has a network connection of any kind.
bool Online();

}  // namespace game::adkit
