// The analytics service: what it records and reads back, what it refuses, and what a file it
// cannot write costs (a log line, never an exception or a lost frame).

#include "engine/platform/Analytics.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

namespace {

namespace fs = std::filesystem;
using engine::Analytics;

// Gives each test its own directory, log, clock and service. The clock lambda reads now at the
// moment it is called, so a test sets the time by assigning to it. The service is declared last
// and therefore destroyed first, while the directory and the log still exist. The destructor
// clears the current logger before log goes away, so no dangling pointer is left behind.
class AnalyticsService : public ::testing::Test {
 protected:
  AnalyticsService() : service([this] { return now; }) { engine::SetCurrentLogger(&log); }
  ~AnalyticsService() override { engine::SetCurrentLogger(nullptr); }
  fs::path File() const { return dir.Path() / Analytics::kFileName; }
  int Errors(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, and the comparison adds 1 or 0
    // to the count.
    for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Error && l.text.rfind(prefix, 0) == 0;
    return n;
  }
  engine::TemporaryDataDirectory dir;
  engine::Logger log;
  double now = 1000.5;
  Analytics service;
};

TEST_F(AnalyticsService, RecordsEachEventWithItsTimeAndName) {
  service.Begin(dir.Path());
  EXPECT_EQ(service.GameStart(), Analytics::Result::Sent);
  // Moved between two events to show that each record carries the time of its own call. Both times
  // are exact in binary, so they can be compared without a tolerance.
  now = 1062.25;
  EXPECT_EQ(service.CustomEvent("GameQuit_GameplayTime: 0:1:2"), Analytics::Result::Sent);
  // Records are kept one to a line, so the quote and the line break have to be escaped. Otherwise
  // this event would split into unreadable lines.
  EXPECT_EQ(service.CustomEvent("quote \" and line\nbreak"), Analytics::Result::Sent);
  service.End();
  const engine::AnalyticsFile file = engine::ReadAnalyticsFile(File());
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(file.records.size(), 3u);
  EXPECT_EQ(file.records[0].name, "game_start");
  EXPECT_DOUBLE_EQ(file.records[0].time, 1000.5);
  EXPECT_EQ(file.records[1].name, "GameQuit_GameplayTime: 0:1:2");
  EXPECT_DOUBLE_EQ(file.records[1].time, 1062.25);
  EXPECT_EQ(file.records[2].name, "quote \" and line\nbreak");
  EXPECT_EQ(file.unreadableLines, 0);
}

TEST_F(AnalyticsService, AppendsAcrossRuns) {
  service.Begin(dir.Path());
  service.CustomEvent("first");
  service.End();
  // A second service on the same directory stands for the next run; the first record must survive
  // its Begin.
  Analytics again([] { return 5.0; });
  again.Begin(dir.Path());
  again.CustomEvent("second");
  again.End();
  const auto file = engine::ReadAnalyticsFile(File());
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[1].name, "second");
}

TEST_F(AnalyticsService, SendsNothingBeforeItIsInitialisedOrAfterItEnded) {
  EXPECT_EQ(service.CustomEvent("early"), Analytics::Result::NotInitialized);
  service.Begin(dir.Path());
  service.CustomEvent("during");
  service.End();
  EXPECT_EQ(service.CustomEvent("late"), Analytics::Result::NotInitialized);
  const auto file = engine::ReadAnalyticsFile(File());
  ASSERT_EQ(file.records.size(), 1u);
  EXPECT_EQ(file.records[0].name, "during");
  // The refused events must be missing from the in-memory list as well as from the file.
  EXPECT_EQ(service.sent(), std::vector<std::string>{"during"});
}

TEST_F(AnalyticsService, RefusesAnEmptyNameWithItsOwnError) {
  service.Begin(dir.Path());
  // The service has begun, so this refusal comes from the name and not from a missing Begin.
  EXPECT_EQ(service.CustomEvent(""), Analytics::Result::EmptyName);
  service.End();
  EXPECT_EQ(Errors(Analytics::kEmptyNameError), 1);
  EXPECT_EQ(std::string(Analytics::kEmptyNameError), "Analytics: an event needs a name; the empty name was refused");
  EXPECT_TRUE(engine::ReadAnalyticsFile(File()).records.empty());
  EXPECT_TRUE(service.sent().empty());
}

TEST_F(AnalyticsService, AnUnwritableFileIsLoggedOnceAndItsEventsAreKeptForLater) {
  fs::create_directory(File());  // a directory where the file should be: it cannot be opened
  service.Begin(dir.Path());
  // Sent means that the event was accepted, not that it has reached the disk.
  EXPECT_EQ(service.CustomEvent("one"), Analytics::Result::Sent);
  service.Flush();
  EXPECT_EQ(service.CustomEvent("two"), Analytics::Result::Sent);
  // The second flush and the poll are further chances to report the same failure, yet the count
  // below must stay at 1.
  service.Flush();
  service.Poll();
  EXPECT_EQ(Errors("Analytics: cannot write "), 1);
  fs::remove(File());  // writable again: the next send writes what was kept
  service.CustomEvent("three");
  service.End();
  const auto file = engine::ReadAnalyticsFile(File());
  ASSERT_EQ(file.records.size(), 3u);
  // What was kept is written before the new event, so the order of sending is preserved.
  EXPECT_EQ(file.records[0].name, "one");
  EXPECT_EQ(file.records[2].name, "three");
}

TEST_F(AnalyticsService, AFullDiskIsLoggedAndSendsGoOn) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no full device on this system";
  // Opening /dev/full works but writing to it fails with a no-space error, so this reaches the
  // write failure where the directory in the test above blocks the open.
  fs::create_symlink("/dev/full", File());
  service.Begin(dir.Path());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(service.CustomEvent("e" + std::to_string(i)), Analytics::Result::Sent);
  service.End();
  EXPECT_EQ(Errors("Analytics: cannot write "), 1);
  EXPECT_EQ(service.sent().size(), 50u);
}

TEST_F(AnalyticsService, ATornLastLineIsSkippedAndTheNextRecordStartsOnItsOwnLine) {
  {
    std::ofstream out(File(), std::ios::binary);
    // The second record breaks off without a newline, as after a crash in mid-write. Appending
    // straight to it would join "after" to the torn text and lose both.
    out << "{\"time\":1,\"name\":\"kept\"}\n{\"time\":2,\"na";
  }
  service.Begin(dir.Path());
  service.CustomEvent("after");
  service.End();
  const auto file = engine::ReadAnalyticsFile(File());
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].name, "kept");
  EXPECT_EQ(file.records[1].name, "after");
  EXPECT_EQ(file.unreadableLines, 1);
}

TEST(AnalyticsFileRead, CountsLinesThatAreNotRecords) {
  engine::TemporaryDataDirectory dir;
  const fs::path path = dir.Path() / "a.jsonl";
  {
    std::ofstream out(path);
    // One good record, then four bad lines: an array, a time that is a string, a record without a
    // time, and plain text. The blank line at the end is not counted, hence 4.
    out << "{\"time\":3,\"name\":\"ok\"}\n[1,2]\n{\"time\":\"x\",\"name\":\"t\"}\n{\"name\":\"n\"}\nnot json\n\n";
  }
  const auto file = engine::ReadAnalyticsFile(path);
  ASSERT_EQ(file.records.size(), 1u);
  EXPECT_EQ(file.unreadableLines, 4);
  EXPECT_FALSE(engine::ReadAnalyticsFile(dir.Path() / "missing.jsonl").opened);
}

}  // namespace
