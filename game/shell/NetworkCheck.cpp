/*
 * Asks the platform's reachability service for the connection state and announces the offline case
 * with a toast; a platform without the service counts as offline.
 */
#include "game/shell/NetworkCheck.h"

#include "engine/core/Engine.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Platform.h"
#include "game/shell/ToastHelper.h"

namespace game {

bool NetworkReachable() {
  const engine::Reachability* reach = engine::Platform::Of(engine::Engine::current()).reachability;
  return reach && reach->internetReachability() != engine::NetworkReachability::NotReachable;
}

void ShowNoInternetToast() { ToastHelper::ShowToast("No Internet Connection", false); }

}  // namespace game
