#include "game/shell/NetworkCheck.h"

#include "engine/core/Engine.h"
#include "engine/platform/Reachability.h"
#include "game/shell/ToastHelper.h"

namespace game {

bool NetworkReachable() {
  const engine::Reachability* reach = engine::Engine::current().platform().reachability;
  return reach && reach->internetReachability() != engine::NetworkReachability::NotReachable;
}

void ShowNoInternetToast() { ToastHelper::ShowToast("No Internet Connection", false); }

}  // namespace game
