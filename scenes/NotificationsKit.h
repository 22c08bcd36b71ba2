#pragma once
// The reminder notifications' object of the main menu.

namespace engine {
class Scene;
}

namespace scenes {
/// Adds the "PushNotifications" object; it schedules the reminders by itself once active.
void BuildPushNotifications(engine::Scene& scene);
}  // namespace scenes
