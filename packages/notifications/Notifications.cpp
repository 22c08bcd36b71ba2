/*
 * Schedules local notifications, keeps them in a JSON file between runs, and shows each one when
 * its time comes: in the log, as a toast in the game, and through the desktop's notification
 * service over D-Bus. The constructor loads the saved schedule and SendNotification adds to it.
 * The hook added by Install reads the clock at the AfterInput stage and passes the time to
 * DeliverDue, which removes or reschedules the due entries, saves, and then shows them. Each such
 * change rewrites the whole file.
 */
#include "packages/notifications/Notifications.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SharedLibrary.h"
#include "engine/platform/FileText.h"
#include "engine/ui/UiSystem.h"

namespace notifications {

namespace {

using nlohmann::json;

// The keys and value types must match FromJson, which refuses an entry when one of them is
// missing. Making a new key mandatory there would drop the entries of schedules already saved.
json ToJson(const ScheduledNotification& s) {
  const Notification& n = s.notification;
  return json{{"id", s.id},
              {"channel", s.channel},
              {"title", n.Title},
              {"text", n.Text},
              {"largeIcon", n.LargeIcon},
              {"smallIcon", n.SmallIcon},
              {"fireTime", n.FireTime.time_since_epoch().count()},
              {"repeatSeconds", n.RepeatInterval.count()}};
}

std::optional<ScheduledNotification> FromJson(const json& j) {
  if (!j.is_object()) return std::nullopt;
  auto text = [&](const char* key) -> const json* {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &*it : nullptr;
  };
  // Accepts only numbers written as integers: 5 passes, while 5.0 and "5" count as missing.
  auto whole = [&](const char* key) -> const json* {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? &*it : nullptr;
  };
  const json *id = whole("id"), *fire = whole("fireTime"), *repeat = whole("repeatSeconds");
  const json *channel = text("channel"), *title = text("title"), *body = text("text");
  const json *large = text("largeIcon"), *small = text("smallIcon");
  if (!id || !fire || !repeat || !channel || !title || !body || !large || !small) return std::nullopt;
  // Zero means the notification fires once; a negative interval makes the entry unreadable.
  if (repeat->get<long long>() < 0) return std::nullopt;
  ScheduledNotification s;
  s.id = id->get<int>();
  s.channel = channel->get<std::string>();
  s.notification.Title = title->get<std::string>();
  s.notification.Text = body->get<std::string>();
  s.notification.LargeIcon = large->get<std::string>();
  s.notification.SmallIcon = small->get<std::string>();
  s.notification.FireTime = LocalTime(std::chrono::seconds(fire->get<long long>()));
  s.notification.RepeatInterval = std::chrono::seconds(repeat->get<long long>());
  return s;
}

}  // namespace

NotificationCenter::NotificationCenter(engine::Engine& engine, std::filesystem::path dataDirectory,
                                       std::function<std::optional<LocalTime>()> clock)
    : engine_(engine), clock_(std::move(clock)), desktop_(&SendToDesktopService) {
  // With an empty directory file_ stays empty, and both Load and Save return at once: the schedule
  // then lives in memory only.
  if (!dataDirectory.empty()) file_ = dataDirectory / kFileName;
  NotificationChannel fallback;
  fallback.Id = kDefaultChannelId;
  fallback.Name = "Default";
  // The default channel has to exist from the start, because SendNotification falls back to it for
  // unknown channel ids.
  channels_.push_back(fallback);
  Load();
}

NotificationCenter& NotificationCenter::Install(engine::Engine& engine, std::filesystem::path dataDirectory,
                                                std::function<std::optional<LocalTime>()> clock) {
  auto& center = engine.Install(std::make_unique<NotificationCenter>(engine, std::move(dataDirectory), std::move(clock)));
  engine.AddHook(engine::FrameStage::AfterInput, [&engine] {
    // The center is looked up at each call instead of being captured, so the hook does nothing
    // when the engine no longer has one.
    NotificationCenter* c = Of(engine);
    if (!c || !c->clock_) return;
    // When the clock gives no reading, nothing is delivered or lost; the entries wait for a frame
    // on which it can be read.
    if (auto now = c->clock_()) c->DeliverDue(*now);
  });
  return center;
}

NotificationCenter* NotificationCenter::Of(const engine::Engine& engine) { return engine.Find<NotificationCenter>(); }

void NotificationCenter::RegisterChannel(const NotificationChannel& channel) {
  for (auto& c : channels_) {
    // An id that is already known is overwritten in place, so the built-in default channel can be
    // replaced by registering its id.
    if (c.Id == channel.Id) {
      c = channel;
      return;
    }
  }
  channels_.push_back(channel);
}

int NotificationCenter::SendNotification(const Notification& notification, std::string_view channelId) {
  std::string channel(channelId);
  bool known = false;
  for (const auto& c : channels_) known = known || c.Id == channelId;
  if (!known) {
    // insert reports true only for a new element, so each unknown channel id is logged once,
    // however many notifications use it.
    if (unknownChannelsLogged_.insert(channel).second) {
      engine_.logger().Warning("Notifications: no channel '" + channel + "' is registered; its notifications go out on the channel '" +
                               kDefaultChannelId + "'");
    }
    channel = kDefaultChannelId;
  }
  ScheduledNotification s{nextId_++, channel, notification};
  // Nothing is shown from here. Even a fire time already in the past waits for the next
  // DeliverDue.
  scheduled_.push_back(std::move(s));
  Save();
  return scheduled_.back().id;
}

int NotificationCenter::DeliverDue(LocalTime now) {
  std::vector<ScheduledNotification> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->notification.FireTime > now) {
      ++it;
      continue;
    }
    // The copy is taken before the fire time moves on, so Show receives the occurrence that fell
    // due.
    due.push_back(*it);
    if (it->notification.RepeatInterval.count() > 0) {
      auto step = it->notification.RepeatInterval;
      // Finds the first repeat after now, however many were missed. With a fire time of 100, a
      // step of 60 and now at 250, 150 / 60 is 2, plus 1 is 3, and the next time is 280. The
      // missed repeats produce one delivery, not three. When now equals the fire time, the result
      // is one step.
      auto missed = (now - it->notification.FireTime) / step + 1;
      it->notification.FireTime += missed * step;
      ++it;
    } else {
      it = scheduled_.erase(it);
    }
  }
  if (due.empty()) return 0;
  // The schedule is saved before anything is shown, so a process that ends during Show does not
  // deliver the same notifications again on its next run.
  Save();
  for (const auto& n : due) Show(n);
  return static_cast<int>(due.size());
}

void NotificationCenter::Show(const ScheduledNotification& n) {
  const Notification& note = n.notification;
  engine_.logger().Info("Notifications: delivered " + std::to_string(n.id) + " on " + n.channel + ": " + note.Title +
                        " - " + note.Text);
  engine::UiSystem::Of(engine_).ShowToast(note.Title.empty() ? note.Text : note.Title + ": " + note.Text, true);
  // The desktop result is ignored: the log line and the toast have already been issued, so a
  // desktop without a notification service still leaves the player informed. An empty desktop_
  // turns this step off.
  if (desktop_) desktop_(n);
}

void NotificationCenter::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;  // a fresh installation
  std::string error;
  auto bytes = engine::ReadFileLimited(file_, error);
  // Common exit for a file that cannot be used as a whole: it logs the reason and leaves the
  // schedule empty. Single bad entries are handled further down and do not cost the rest.
  auto fresh = [&](const std::string& why) {
    engine_.logger().Warning("Notifications: the schedule " + file_.filename().string() + " " + why +
                             "; starting with an empty schedule");
    scheduled_.clear();
  };
  if (!bytes) return fresh(error);
  // The false argument makes parse return a discarded value on bad syntax instead of throwing,
  // which is why is_discarded is tested first.
  json doc = json::parse(*bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scheduled") || !doc["scheduled"].is_array()) {
    return fresh("cannot be read");
  }
  int dropped = 0;
  for (const json& entry : doc["scheduled"]) {
    auto s = FromJson(entry);
    if (!s) {
      ++dropped;
      continue;
    }
    // New ids must not collide with loaded ones: after loading ids 3 and 7, the next id is at
    // least 8.
    nextId_ = std::max(nextId_, s->id + 1);
    scheduled_.push_back(std::move(*s));
  }
  if (dropped > 0) {
    // Dropped entries are still in the file at this point; they disappear from it with the next
    // successful Save.
    engine_.logger().Warning("Notifications: " + std::to_string(dropped) + " unreadable entries of the schedule were dropped");
  }
}

void NotificationCenter::Save() {
  if (file_.empty()) return;
  json list = json::array();
  for (const auto& s : scheduled_) list.push_back(ToJson(s));
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The text goes to a temporary file beside the real one, which the rename then replaces in one
  // step. An interrupted write therefore leaves the previous schedule in place.
  auto temp = file_;
  temp += ".tmp";
  {
    // The enclosing block closes the stream, and so flushes it, before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << json{{"scheduled", list}}.dump(1);
    if (!out) {
      engine_.logger().Warning("Notifications: cannot write the schedule " + file_.filename().string());
      return;
    }
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) engine_.logger().Warning("Notifications: cannot write the schedule " + file_.filename().string());
}

namespace {

/// The libdbus functions the desktop sink calls, loaded with the library at the first
/// notification sent to the desktop.
struct DBus {
  // decltype takes only the types from the D-Bus header. The functions are not referenced, so the
  // program starts on systems without the library, and the signatures are still checked by the
  // compiler.
  decltype(&::dbus_error_init) error_init = nullptr;
  decltype(&::dbus_error_free) error_free = nullptr;
  decltype(&::dbus_connection_open_private) connection_open_private = nullptr;
  decltype(&::dbus_bus_register) bus_register = nullptr;
  decltype(&::dbus_bus_name_has_owner) bus_name_has_owner = nullptr;
  decltype(&::dbus_message_new_method_call) message_new_method_call = nullptr;
  decltype(&::dbus_message_iter_init_append) message_iter_init_append = nullptr;
  decltype(&::dbus_message_iter_append_basic) message_iter_append_basic = nullptr;
  decltype(&::dbus_message_iter_open_container) message_iter_open_container = nullptr;
  decltype(&::dbus_message_iter_close_container) message_iter_close_container = nullptr;
  decltype(&::dbus_connection_send_with_reply_and_block) connection_send_with_reply_and_block = nullptr;
  decltype(&::dbus_message_unref) message_unref = nullptr;
  decltype(&::dbus_connection_close) connection_close = nullptr;
  decltype(&::dbus_connection_unref) connection_unref = nullptr;
  // True only when every pointer above was bound; none of them may be called otherwise.
  bool ok = false;
};

const DBus& LoadDBus() {
  // The static is initialised once, and a failure is remembered too: without the library, later
  // notifications do not try to load it again.
  static const DBus loaded = [] {
    DBus d;
    // This is static as well, because the function pointers are usable only while the library
    // stays loaded.
    static const engine::SharedLibrary lib({"libdbus-1.so.3"});
    d.ok = lib.Bind(d.error_init, "dbus_error_init") && lib.Bind(d.error_free, "dbus_error_free") &&
           lib.Bind(d.connection_open_private, "dbus_connection_open_private") &&
           lib.Bind(d.bus_register, "dbus_bus_register") && lib.Bind(d.bus_name_has_owner, "dbus_bus_name_has_owner") &&
           lib.Bind(d.message_new_method_call, "dbus_message_new_method_call") &&
           lib.Bind(d.message_iter_init_append, "dbus_message_iter_init_append") &&
           lib.Bind(d.message_iter_append_basic, "dbus_message_iter_append_basic") &&
           lib.Bind(d.message_iter_open_container, "dbus_message_iter_open_container") &&
           lib.Bind(d.message_iter_close_container, "dbus_message_iter_close_container") &&
           lib.Bind(d.connection_send_with_reply_and_block, "dbus_connection_send_with_reply_and_block") &&
           lib.Bind(d.message_unref, "dbus_message_unref") && lib.Bind(d.connection_close, "dbus_connection_close") &&
           lib.Bind(d.connection_unref, "dbus_connection_unref");
    return d;
  }();
  return loaded;
}

}  // namespace

// Sends one Notify call over a connection opened for it and closed again. Returns true only when
// the service replied; a missing bus, library or service, or an error reply, gives false.
bool SendToDesktopService(const ScheduledNotification& n) {
  // Only an existing session bus is used: no bus is launched for us.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  const DBus& dbus = LoadDBus();
  if (!dbus.ok) return false;
  DBusError err;
  dbus.error_init(&err);
  // A private connection is not shared with other libdbus users in the process, so it may be
  // closed at the end. It also has to be closed before its last reference is released.
  DBusConnection* bus = dbus.connection_open_private(address, &err);
  if (!bus) {
    dbus.error_free(&err);
    return false;
  }
  bool sent = false;
  // A connection opened by address must register with the bus before it can send other messages.
  // The owner check then skips the call when no notification service is running.
  if (dbus.bus_register(bus, &err) && dbus.bus_name_has_owner(bus, "org.freedesktop.Notifications", &err)) {
    DBusMessage* msg = dbus.message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                    "org.freedesktop.Notifications", "Notify");
    if (msg) {
      // libdbus takes the address of each value, and for a string that is the address of a char
      // pointer, so every argument needs a variable of its own.
      const char* app = n.notification.Title.c_str();
      // Zero asks for a new notification instead of replacing one already shown.
      dbus_uint32_t replaces = 0;
      const char* icon = n.notification.SmallIcon.c_str();
      const char* summary = n.notification.Title.c_str();
      const char* body = n.notification.Text.c_str();
      // -1 leaves the display time to the notification service.
      dbus_int32_t timeout = -1;
      DBusMessageIter args, sub;
      // The arguments have to be appended in exactly the order and with the types that Notify
      // declares, since the service matches them by position.
      dbus.message_iter_init_append(msg, &args);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
      // Even an empty array must be opened and closed, so that its element type becomes part of
      // the message signature.
      dbus.message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &sub);  // actions: none
      dbus.message_iter_close_container(&args, &sub);
      dbus.message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &sub);  // hints: none
      dbus.message_iter_close_container(&args, &sub);
      dbus.message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
      // Blocks the calling thread until the reply arrives, for at most 1000 milliseconds. A
      // timeout or an error reply gives null and fills err.
      DBusMessage* reply = dbus.connection_send_with_reply_and_block(bus, msg, 1000, &err);
      sent = reply != nullptr;
      if (reply) dbus.message_unref(reply);
      // Sending does not take over the caller's reference, so the message is released here whether
      // or not a reply came.
      dbus.message_unref(msg);
    }
  }
  // Releases whatever error the calls above left behind; freeing an error that was never set does
  // nothing.
  dbus.error_free(&err);
  dbus.connection_close(bus);
  dbus.connection_unref(bus);
  return sent;
}

}  // namespace notifications
