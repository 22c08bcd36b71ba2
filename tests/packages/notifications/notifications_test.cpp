// The notifications package: the schedule kept in the data directory and delivered in a later
// run once due, the default channel for names never registered, and the schedule file as
// outside input.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "packages/notifications/Notifications.h"
#include "tests/support/engine_fixture.h"

namespace notifications {
namespace {

using namespace std::chrono_literals;

// Exercises notification centers that share one schedule file in a directory of the test's own. A
// center reads the file when it is created, so building another one over the same directory plays
// a later run, and damaged bytes must be written before that. Time is either passed to DeliverDue
// or read from the fixture's clock value, counted from this fixed start. What happened shows in
// the remaining schedule, the recorded desktop texts, the toast history and the logged warnings.
const LocalTime kStart{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}};

class NotificationsTest : public enginetest::EngineTest {
 protected:
  NotificationsTest() {
    // The test's name keeps the directories apart. For a parameterised test it contains a slash,
    // which makes a nested path, so the call that creates the whole chain is needed. Clearing
    // first removes what an aborted run left behind.
    dir = std::filesystem::temp_directory_path() /
          ("tt-notifications-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~NotificationsTest() override { std::filesystem::remove_all(dir); }

  /// A center over `dir` whose desktop sink records what reached it.
  NotificationCenter Center() {
    // The clock function reads the fixture's value at each call, so changing it in the middle of a
    // test reaches centers that already exist. Both lambdas hold the fixture, not the center, and
    // stay valid when the center is returned.
    NotificationCenter c(engine, dir, [this] { return now; });
    c.SetDesktopSink([this](const ScheduledNotification& n) {
      desktop.push_back(n.notification.Text);
      return true;
    });
    return c;
  }
  static NotificationChannel Channel(std::string id) {
    NotificationChannel c;
    c.Id = std::move(id);
    return c;
  }
  static Notification At(LocalTime fire, std::string text) {
    Notification n;
    n.Title = "Tow";
    n.Text = std::move(text);
    n.FireTime = fire;
    return n;
  }
  void WriteFile(const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a center reads it.
    std::ofstream(dir / NotificationCenter::kFileName, std::ios::binary) << bytes;
  }
  int Warnings(std::string_view text) {
    int n = 0;
    // Counts matches, as the whole condition adds 0 or 1.
    for (const auto& l : engine.logger().Lines()) n += l.level == engine::LogLevel::Warning && l.text.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  // Empty stands for a clock that cannot be read.
  std::optional<LocalTime> now = kStart;
  std::vector<std::string> desktop;
};

TEST_F(NotificationsTest, TheScheduleOutlivesTheRunAndIsDeliveredOnceWhenDue) {
  {
    auto first = Center();
    first.RegisterChannel(Channel("c"));
    first.SendNotification(At(kStart + 36h, "early"), "c");
    first.SendNotification(At(kStart + 47h, "late"), "c");
  }
  auto next = Center();
  ASSERT_EQ(next.scheduled().size(), 2u);
  // One second early delivers nothing. At 40 hours only the notification for hour 36 is due; the
  // one for hour 47 stays.
  EXPECT_EQ(next.DeliverDue(kStart + 36h - 1s), 0);
  EXPECT_EQ(next.DeliverDue(kStart + 40h), 1);
  EXPECT_EQ(desktop, std::vector<std::string>{"early"});
  const auto& toasts = engine::UiSystem::Of(engine).toastHistory();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Tow: early");

  // The previous center still exists here, so the file must have been rewritten at delivery and
  // not when a center goes away.
  auto third = Center();  // the delivered one is gone from the file too
  ASSERT_EQ(third.scheduled().size(), 1u);
  EXPECT_EQ(third.scheduled()[0].notification.Text, "late");
  EXPECT_EQ(third.DeliverDue(kStart + 48h), 1);
  EXPECT_EQ(third.DeliverDue(kStart + 100h), 0);
}

TEST_F(NotificationsTest, TheInstalledCenterDeliversByItselfWhenTheClockPassesTheFireTime) {
  // An installed center is driven by the engine's frames, so this test never calls DeliverDue.
  // Without a desktop sink the toast is what shows the delivery.
  auto& center = NotificationCenter::Install(engine, dir, [this] { return now; });
  center.SetDesktopSink(nullptr);
  center.SendNotification(At(kStart + 1h, "due"), NotificationCenter::kDefaultChannelId);
  Frames(2);
  EXPECT_EQ(center.scheduled().size(), 1u);
  now = std::nullopt;  // a clock that cannot be read holds delivery
  Frames(2);
  EXPECT_EQ(center.scheduled().size(), 1u);
  now = kStart + 2h;
  Frames(1);
  EXPECT_TRUE(center.scheduled().empty());
  EXPECT_EQ(engine::UiSystem::Of(engine).toastHistory().size(), 1u);
}

TEST_F(NotificationsTest, AnUnknownChannelGoesOutOnTheDefaultOneLoggedOnce) {
  auto c = Center();
  c.RegisterChannel(Channel("channel_0"));
  c.SendNotification(At(kStart, "a"), "Default Channel");
  c.SendNotification(At(kStart, "b"), "Default Channel");
  c.SendNotification(At(kStart, "c"), "channel_0");
  ASSERT_EQ(c.scheduled().size(), 3u);
  // The fallback is settled when sending: the schedule already holds the default channel, not the
  // unknown name.
  EXPECT_EQ(c.scheduled()[0].channel, NotificationCenter::kDefaultChannelId);
  EXPECT_EQ(c.scheduled()[1].channel, NotificationCenter::kDefaultChannelId);
  EXPECT_EQ(c.scheduled()[2].channel, "channel_0");
  EXPECT_EQ(Warnings("no channel 'Default Channel'"), 1);
  // A fire time equal to the current time counts as due.
  EXPECT_EQ(c.DeliverDue(kStart), 3);
}

TEST_F(NotificationsTest, ARepeatingNotificationMovesToItsNextFireTime) {
  auto c = Center();
  auto n = At(kStart, "daily");
  n.RepeatInterval = 24h;
  c.SendNotification(n, NotificationCenter::kDefaultChannelId);
  EXPECT_EQ(c.DeliverDue(kStart + 50h), 1);  // two missed days show once
  ASSERT_EQ(c.scheduled().size(), 1u);
  // Hours 0, 24 and 48 had passed by hour 50, so the next fire time is the first multiple of 24
  // after it, 72.
  EXPECT_EQ(c.scheduled()[0].notification.FireTime, kStart + 72h);
}

struct BadFile {
  const char* name;
  std::string bytes;
  // How many entries of the damaged file are still good and must survive the load.
  std::size_t kept;
  const char* logged;
};

class BadScheduleFile : public NotificationsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadScheduleFile, IsLoggedAndReplaced) {
  WriteFile(GetParam().bytes);
  auto c = Center();
  EXPECT_EQ(c.scheduled().size(), GetParam().kept);
  EXPECT_EQ(Warnings(GetParam().logged), 1);
  c.SendNotification(At(kStart + 1h, "new"), NotificationCenter::kDefaultChannelId);
  auto reread = Center();  // what is written back is readable again
  // The entries that survived plus the new one, read back from the file by a second center.
  EXPECT_EQ(reread.scheduled().size(), GetParam().kept + 1);
  EXPECT_EQ(reread.scheduled().back().notification.Text, "new");
}

// One complete, valid entry that the cases combine with damage, to show when a good entry is kept.
const std::string kGood =
    R"({"id":4,"channel":"default","title":"T","text":"kept","largeIcon":"","smallIcon":"","fireTime":1,"repeatSeconds":0})";

// A document that cannot be parsed, or whose schedule is no list, is dropped whole, even with a
// good entry inside the truncated one. In a readable list each entry is judged alone: the wrong
// types cost three entries and keep the fourth, and a negative repeat costs its own entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScheduleFile,
    ::testing::Values(BadFile{"NotJson", "{{{ not json", 0, "cannot be read"},
                      BadFile{"Truncated", R"({"scheduled":[)" + kGood, 0, "cannot be read"},
                      BadFile{"NotAList", R"({"scheduled":7})", 0, "cannot be read"},
                      BadFile{"Empty", "", 0, "cannot be read"},
                      BadFile{"WrongTypes", R"({"scheduled":[)" + kGood + R"(,{"id":"x"},{"id":5,"channel":1},3]})", 1,
                              "3 unreadable entries"},
                      BadFile{"NegativeRepeat",
                              R"({"scheduled":[{"id":1,"channel":"d","title":"","text":"","largeIcon":"","smallIcon":"","fireTime":1,"repeatSeconds":-5}]})",
                              0, "1 unreadable entries"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NotificationsTest, AMissingFileIsAFreshScheduleAndIdsDoNotRepeatAfterALoad) {
  auto c = Center();
  EXPECT_TRUE(c.scheduled().empty());
  // A missing file is the normal first start, unlike an empty one, which is logged as unreadable.
  EXPECT_EQ(Warnings("Notifications:"), 0);
  int a = c.SendNotification(At(kStart, "a"), "default");
  auto again = Center();
  // The second center has loaded the first notification, so its next id must lie above the ids
  // already in the schedule.
  EXPECT_GT(again.SendNotification(At(kStart, "b"), "default"), a);
}

TEST(DesktopService, WithoutASessionBusItFailsQuietly) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied at once, because the pointer from getenv may no longer be valid after the variable is
  // changed.
  std::string keep = saved ? saved : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tt-no-bus", 1);
  ScheduledNotification n;
  n.notification.Title = "t";
  // Both ways of having no bus are tried: first an address that leads nowhere, then no address at
  // all.
  EXPECT_FALSE(SendToDesktopService(n));
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(SendToDesktopService(n));
  // Restored only if it was set before; otherwise it stays unset, as the test found it.
  if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

}  // namespace
}  // namespace notifications
