/*
 * Schedules a one-time set of local reminder notifications through a chain of delayed steps.
 * Activation starts a timer that fills the channels, a second timer registers them, and a routine
 * then builds and sends the notifications one by one. A stored flag, checked at the first step and
 * written after the last, keeps the set from being sent again.
 */
#include "ads/PushNotifications.h"

#include <string>

#include "ads/AdsLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Settings.h"
#include "game/shell/PrefKeys.h"
#include "packages/dailyrewards/WallClock.h"

namespace game {

// Registers the type without fields or operations; the cast only marks the parameter as used.
TT_REGISTER(PushNotifications, engine::Behaviour, t) { (void)t; }

namespace {
void AdsLog(const std::string& line) {
  if (AdsLoader::instance) AdsLoader::instance->Log(line);
}
}  // namespace

void PushNotifications::OnEnable() {
  Invoke("IntilizeNotification", 3.0f, [this] { IntilizeNotification(); });
}

void PushNotifications::OnDisable() {
  // Stops whichever stage is pending, a timer or the routine, so that the sent flag is not written
  // for an interrupted set.
  CancelInvoke();
  StopAllCoroutines();
}

void PushNotifications::IntilizeNotification() {
  // The ad object and its switch are looked up when the timer fires, so they need not exist yet at
  // activation.
  if (!AdsLoader::instance || !AdsLoader::instance->SendNotifications) return;
  const std::string reminder =
      "<color=red>Local Notification:</color> Make sure you have entered strings in AdsLoader NotificationStrings";
  engine().logger().Info(reminder);
  AdsLog(reminder);
  if (engine::PlayerPrefs::GetInt(keys::NotificationsSent, 0) != 0) return;
  AdsLog("Creating Channels....");
  for (int i = 0; i < kCount; ++i) {
    auto& c = channels[static_cast<std::size_t>(i)];
    c.Id = "channel_" + std::to_string(i);
    c.Name = kChannelTitle;
    c.importance = notifications::Importance::High;
    c.Description = "Generic notifications";
    AdsLog("Channels" + std::to_string(i) + " - " + c.Id + " created.");
  }
  Invoke("RegisterChannels", 2.0f, [this] { RegisterChannels(); });
}

void PushNotifications::RegisterChannels() {
  AdsLog("Registering Channels ");
  auto* center = notifications::NotificationCenter::Of(engine());
  for (const auto& c : channels) {
    if (center) center->RegisterChannel(c);
    AdsLog("Registered Channel " + c.Id);
  }
  StartCoroutine(SendNotifications(), "SendNotifications");
}

engine::Routine PushNotifications::SendNotifications() {
  for (int i = 0; i < kCount; ++i) {
    co_await engine::WaitForSeconds(1.0f);
    notifications::Notification n;
    if (const engine::Settings* s = engine::Platform::Of(engine()).settings) n.Title = s->Get("productName");
    // The conditional yields a temporary vector, which the const reference keeps alive for the
    // rest of this pass.
    const auto& texts = AdsLoader::instance ? AdsLoader::instance->NotificationStrings : std::vector<std::string>{};
    if (static_cast<std::size_t>(i) < texts.size()) n.Text = texts[static_cast<std::size_t>(i)];
    n.LargeIcon = "icon_0";
    n.SmallIcon = "icon_1";
    // Each notification draws its own delay, so they need not fire in the order built: 47 hours
    // for the first and 36 for the second reverses them.
    const int hours = engine().random().Range(36, 48);
    auto now = dailyrewards::ReadWallClock(engine());
    if (!now) {
      engine().logger().Warning("Local Notification: the clock cannot be read; notification " + std::to_string(i) +
                                " was not scheduled");
      AdsLog("Notification not sent: " + std::to_string(i));
      // An unreadable clock costs only this notification; the loop goes on to the next.
      continue;
    }
    n.FireTime = *now + std::chrono::hours(hours);
    if (auto* center = notifications::NotificationCenter::Of(engine())) center->SendNotification(n, kChannelTitle);
    AdsLog("Notification sent: " + std::to_string(i));
  }
  engine::PlayerPrefs::SetInt(keys::NotificationsSent, 1);
}

}  // namespace game
