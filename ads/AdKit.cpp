/*
 * Gives the network adapters common access to the running engine's ad SDK, logs and connection
 * state. Sdk builds on FindSdk and turns its null into an exception, so callers pick between
 * testing and catching.
 */
#include "ads/AdKit.h"

#include <stdexcept>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Reachability.h"

namespace game::adkit {

adsdk::AdSdk* FindSdk() {
  // This test comes before current(), so the lookup is made only with an engine running.
  if (!engine::Engine::running()) return nullptr;
  return adsdk::AdSdk::Of(engine::Engine::current());
}

adsdk::AdSdk& Sdk() {
  adsdk::AdSdk* sdk = FindSdk();
  if (!sdk) throw std::runtime_error("no ad SDK in this build");
  return *sdk;
}

void DebugLog(const std::string& line) {
  if (AdsLoader::instance) AdsLoader::instance->Log(line);
}

void EngineLog(std::string_view line) { engine::Engine::current().logger().Info(line); }
void EngineWarning(std::string_view line) { engine::Engine::current().logger().Warning(line); }

bool Online() {
  // Without a reachability service the device counts as offline.
  const engine::Reachability* r = engine::Platform::Of(engine::Engine::current()).reachability;
  return r && r->internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game::adkit
