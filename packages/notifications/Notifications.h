#pragma once
// Local notifications: channels, a schedule of notifications with a fire time, and their
// delivery. The schedule is the device's, not the game's: on the desktop it is kept in the
// data directory's `notifications.json`, so a notification scheduled in one run is delivered
// in a later one once its fire time has passed. A due notification is shown as a toast and,
// when the desktop's notification service answers on the session bus, as a desktop
// notification too.
//
// A notification names the channel it is posted on. A name never registered goes out on the
// default channel ("default", importance Default); that is logged once per name, and the
// notification is kept.
//
// A schedule file that cannot be read (missing, not JSON, wrong shapes) is logged and the
// schedule starts empty; entries with a field of the wrong type are dropped one by one.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace notifications {

/// A local date and time in whole seconds, counted as if it were UTC.
using LocalTime = std::chrono::sys_seconds;

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string Id;
  std::string Name;
  Importance importance = Importance::Default;
  std::string Description;
  bool CanBypassDnd = false;
  bool CanShowBadge = false;
  bool EnableLights = false;
  bool EnableVibration = false;
  std::vector<long long> VibrationPattern;
  int LockScreenVisibility = 0;
};

struct Notification {
  std::string Title;
  std::string Text;
  std::string LargeIcon;
  std::string SmallIcon;
  LocalTime FireTime{};
  /// Zero: fires once.
  std::chrono::seconds RepeatInterval{0};
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;  // the registered channel it goes out on
  Notification notification;
};

/// Shows one due notification somewhere outside the game (the desktop service). Returns false
/// when nobody took it.
using DesktopSink = std::function<bool(const ScheduledNotification&)>;

class NotificationCenter {
 public:
  static constexpr const char* kFileName = "notifications.json";
  static constexpr const char* kDefaultChannelId = "default";

  /// Loads the schedule of `dataDirectory` (none: kept in memory only). `clock` reads the
  /// device's local time; an empty reading holds every delivery.
  NotificationCenter(engine::Engine& engine, std::filesystem::path dataDirectory,
                     std::function<std::optional<LocalTime>()> clock);

  /// Hangs a center off `engine`, which owns it; it delivers due notifications every frame.
  static NotificationCenter& Install(engine::Engine& engine, std::filesystem::path dataDirectory,
                                     std::function<std::optional<LocalTime>()> clock);
  static NotificationCenter* Of(const engine::Engine& engine);

  void RegisterChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  /// Adds `notification` to the schedule on channel `channelId` (the default channel when
  /// that was never registered) and saves the schedule. Returns its id.
  int SendNotification(const Notification& notification, std::string_view channelId);
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

  /// Takes the notifications due at `now` off the schedule (a repeating one moves to its next
  /// fire time after `now`) and shows each. Returns how many were shown.
  int DeliverDue(LocalTime now);

  /// Replaces the desktop sink (tests; the default speaks D-Bus).
  void SetDesktopSink(DesktopSink sink) { desktop_ = std::move(sink); }

 private:
  void Load();
  void Save();
  void Show(const ScheduledNotification& n);

  engine::Engine& engine_;
  std::filesystem::path file_;
  std::function<std::optional<LocalTime>()> clock_;
  DesktopSink desktop_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::set<std::string, std::less<>> unknownChannelsLogged_;
  int nextId_ = 1;
};

/// Sends `n` to org.freedesktop.Notifications on the session bus. False, quietly, when there
/// is no session bus or nobody owns the name.
bool SendToDesktopService(const ScheduledNotification& n);

}  // namespace notifications
