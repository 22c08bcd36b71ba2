#pragma once
// Stand-in for the phone's native toast class: a short message that shows on the overlay
// of the UI model for a moment and disappears by itself. The game reaches it the way it
// would reach a native class: by its class name, with a static method and the current
// activity.

#include <string>
#include <string_view>

namespace toast {

/// The app's current native activity (the window, here). Never null while an engine runs.
struct Activity {
  std::string name;
};

/// The class name under which the toast class is offered.
inline constexpr std::string_view kToastClass = "missing.toastplugin.ToastHelper";

/// The current activity of the running app, or nullptr without an engine.
const Activity* CurrentActivity();

/// Calls static `method` of native class `className` with (message, activity, isLong).
/// Returns false, with no visible effect, when the platform offers no such class or method.
bool CallStatic(std::string_view className, std::string_view method, std::string_view message,
                const Activity* activity, bool isLong);

}  // namespace toast
