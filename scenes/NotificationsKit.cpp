/*
 * Gives the scene one object carrying the reminder component; nothing else is configured here.
 */
#include "scenes/NotificationsKit.h"

#include "ads/PushNotifications.h"
#include "engine/core/Scene.h"

namespace scenes {

void BuildPushNotifications(engine::Scene& scene) {
  scene.CreateObject("PushNotifications").AddComponent<game::PushNotifications>();
}

}  // namespace scenes
