/*
 * Routes one toast call, matched by class and method name, to the running engine's log and its UI
 * overlay.
 */
#include "packages/toast/NativeToast.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace toast {

const Activity* CurrentActivity() {
  static const Activity activity{"main"};
  return engine::Engine::running() ? &activity : nullptr;
}

bool CallStatic(std::string_view className, std::string_view method, std::string_view message,
                const Activity* activity, bool isLong) {
  // The activity argument is ignored; without a running engine the call stops here, before
  // Engine::current() is used.
  if (className != kToastClass || method != "showToast" || !engine::Engine::running()) return false;
  auto& e = engine::Engine::current();
  e.logger().Info("Toast: " + std::string(message));
  engine::UiSystem::Of(e).ShowToast(message, isLong);
  return true;
}

}  // namespace toast
