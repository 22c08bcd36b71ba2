#pragma once
// The reminder burst: once per installation the game schedules seven local notifications,
// each firing 36 to 47 whole hours after it was built, with the product name as title and
// the texts of `AdsLoader::NotificationStrings`. Acts by itself once its object is active:
// 3 s later the channels are filled, 2 s after that they are registered, then a routine
// schedules one notification a second and finally writes "NotificationsSent" = 1. Leaving
// the scene before that leaves the key at 0, so the next activation sends a full set again.
//
// The channels are channel_0 .. channel_6, all titled "Default Channel"; every notification
// names "Default Channel" as its channel, which the notifications package posts on its
// default channel. Fewer than seven texts: the missing ones are sent empty.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "packages/notifications/Notifications.h"

namespace game {

class PushNotifications : public engine::Behaviour {
  TT_TYPE(PushNotifications)
 public:
  static constexpr int kCount = 7;
  static constexpr const char* kChannelTitle = "Default Channel";

  std::vector<notifications::NotificationChannel> channels = std::vector<notifications::NotificationChannel>(kCount);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void IntilizeNotification();
  void RegisterChannels();
  engine::Routine SendNotifications();
};

}  // namespace game
