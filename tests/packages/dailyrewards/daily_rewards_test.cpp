// The daily-rewards component: the claim rules from the stored claim and the clock, the
// clock's errors, the stored state as outside input, and the time-left text.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Platform.h"
#include "packages/dailyrewards/DailyRewards.h"
#include "packages/dailyrewards/WallClock.h"
#include "tests/support/engine_fixture.h"

namespace dailyrewards {
namespace {

using namespace std::chrono_literals;

// Checks which day's prize can be claimed for a given stored claim and clock, and what a claim or
// a reset does to the stored state. The order matters: a test fills the preference store and
// scripts the clock first, then Make creates the component and runs the frame in which it reads
// both. Results come back through the component's fields, the lists its listeners fill, the store
// and the log. The tests near the end need no engine and call the prize table, the time-left text
// and the time parser directly.
LocalTime At(const char* text) { return *ParseLocalTime(text); }

class DailyRewardsTest : public enginetest::EngineTest {
 protected:
  DailyRewardsTest() {
    engine::Platform services;
    // The component and the tests work on the same in-memory store, so a test can plant a claim
    // beforehand and read afterwards what was written or removed.
    services.prefs = &prefs;
    engine::Platform::Install(engine, services);
    clock.Attach(engine);
  }
  /// The component on a fresh object; its Start reads the clock on the next frame.
  DailyRewards& Make() {
    // The base class has to be named because this fixture's own Make hides the inherited one.
    auto& d = EngineTest::Make("Calendar").AddComponent<DailyRewards>();
    // The listeners go on before the frame runs, because the initialisation event is raised during
    // it and would otherwise be missed.
    d.onInitialize.AddListener([this](bool error, std::string message) {
      initErrors.push_back(error);
      initMessage = std::move(message);
    });
    d.onClaimPrize.AddListener([this](int day) { claimed.push_back(day); });
    Frames(1);
    return d;
  }
  void Store(const std::string& claim, int day) {
    prefs.SetString(kLastClaimKey, claim);
    prefs.SetInt(kLastDayKey, day);
  }

  engine::MemoryPreferenceStore prefs;
  WallClock clock;
  std::vector<bool> initErrors;
  std::string initMessage;
  std::vector<int> claimed;
};

/// A stored claim (or none), the clock, and what must be claimable.
struct RuleCase {
  const char* name;
  // With no claim neither key is written, and the day below is ignored.
  std::optional<std::string> claim;
  int day;
  const char* now;
  // The day whose prize can be claimed, counted from 1; 0 means that nothing can be claimed yet.
  int available;
  // The last claimed day as the component reports it: 0 once the streak has ended or the stored
  // claim was rejected.
  int last;
  double timeLeft;  // seconds, when nothing is claimable
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter, because the fixture already derives from the test
// base class; TestWithParam would bring in a second one.
class ClaimRules : public DailyRewardsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ClaimRules, FromTheStoredClaimAndTheClock) {
  const RuleCase& c = GetParam();
  if (c.claim) Store(*c.claim, c.day);
  clock.SetScripted(At(c.now));
  DailyRewards& d = Make();
  // One initialisation without error is expected in each row, also for damaged stored state: only
  // the clock can make it fail.
  ASSERT_EQ(initErrors, std::vector<bool>{false});
  EXPECT_EQ(d.availableReward, c.available);
  EXPECT_EQ(d.lastReward, c.last);
  if (c.available == 0) {
    // The clock may have moved on by the frame that Make runs, hence the tolerance of one frame.
    EXPECT_NEAR(d.GetTimeDifference(), c.timeLeft, 1.0 / 60.0 + 1e-9);
  } else {
    EXPECT_LE(d.GetTimeDifference(), 0.0);
  }
}

// The next day opens at exactly 24 hours and the streak still holds at exactly 48; one second more
// starts again at day 1. Day 32 is the last, so the claim after it gives day 1. A clock behind the
// claim waits until a day after the claim: at 08:00 with a claim at 10:00 that is 2 + 24 = 26
// hours. From 2025-01-01 to the claim are 365 + 31 + 28 = 424 days and 10 hours, plus the same 24.
INSTANTIATE_TEST_SUITE_P(
    Table, ClaimRules,
    ::testing::Values(
        RuleCase{"FirstStartDayOne", std::nullopt, 0, "2026-03-01T10:00:00", 1, 0, 0},
        RuleCase{"OneSecondShortOfADay", "2026-03-01T10:00:00", 3, "2026-03-02T09:59:59", 0, 3, 1},
        RuleCase{"ADayLaterTheNextDay", "2026-03-01T10:00:00", 3, "2026-03-02T10:00:00", 4, 3, 0},
        RuleCase{"FortyEightHoursStillTheStreak", "2026-03-01T10:00:00", 3, "2026-03-03T10:00:00", 4, 3, 0},
        RuleCase{"PastFortyEightHoursStartsAgain", "2026-03-01T10:00:00", 3, "2026-03-03T10:00:01", 1, 0, 0},
        RuleCase{"AfterTheLastDayWrapsToDayOne", "2026-03-01T10:00:00", 32, "2026-03-02T11:00:00", 1, 0, 0},
        RuleCase{"ClockBeforeTheClaimWaitsADayAfterIt", "2026-03-01T10:00:00", 3, "2026-03-01T08:00:00", 0, 3,
                 26 * 3600.0},
        RuleCase{"ClockFarBackGrantsNothing", "2026-03-01T10:00:00", 3, "2025-01-01T00:00:00", 0, 3,
                 (424 * 24 + 10) * 3600.0 + 24 * 3600.0},
        RuleCase{"UnreadableClaimIsNoClaim", "yesterday", 3, "2026-03-01T10:00:00", 1, 0, 0},
        RuleCase{"ImpossibleDateIsNoClaim", "2026-02-30T10:00:00", 3, "2026-03-01T10:00:00", 1, 0, 0},
        RuleCase{"DayOutsideTheTableIsNoClaim", "2026-03-01T10:00:00", 99, "2026-03-01T11:00:00", 1, 0, 0},
        RuleCase{"DayZeroIsNoClaim", "2026-03-01T10:00:00", 0, "2026-03-01T11:00:00", 1, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyRewardsTest, ClaimStoresTheLocalTimeAndRaisesTheDayOnce) {
  clock.SetScripted(At("2026-03-01T10:00:00"));
  DailyRewards& d = Make();
  d.TickTime(0.5);  // the claim keeps the clock's whole second
  d.ClaimPrize();
  EXPECT_EQ(claimed, std::vector<int>{1});
  EXPECT_EQ(prefs.GetString(kLastClaimKey), "2026-03-01T10:00:00");
  EXPECT_EQ(prefs.GetInt(kLastDayKey), 1);
  EXPECT_EQ(d.availableReward, 0);
  d.ClaimPrize();  // nothing claimable: no second prize
  EXPECT_EQ(claimed, std::vector<int>{1});
  // The stored time is 10:00:00 while the clock stands at 10:00:00.5, so half a second of the day
  // has already passed.
  EXPECT_NEAR(d.GetTimeDifference(), 24 * 3600.0 - 0.5, 1e-6);
}

TEST_F(DailyRewardsTest, TicksAndTheDebugOffsetBringTheNextDay) {
  Store("2026-03-01T10:00:00", 1);
  clock.SetScripted(At("2026-03-02T09:59:58"));
  DailyRewards& d = Make();
  EXPECT_EQ(d.availableReward, 0);
  // The clock starts two seconds short of the full day. After 1.5 s the text already reads zero,
  // because it rounds down, yet the prize opens only when the remaining 0.5 s has passed and the
  // rules are checked again.
  d.TickTime(1.5);
  EXPECT_NEAR(d.GetTimeDifference(), 0.5, 1e-9);
  EXPECT_EQ(d.GetFormattedTime(d.GetTimeDifference()), "00:00:00");
  d.TickTime(0.5);
  d.CheckRewards();
  EXPECT_EQ(d.availableReward, 2);

  // The offset comes on top of the ticks: 24 + 72 = 96 hours since the claim, so the day 2 that
  // was open a moment ago is lost.
  d.debugTime = 3 * DailyRewards::kDay;  // past 48 hours
  d.CheckRewards();
  EXPECT_EQ(d.availableReward, 1);
  EXPECT_EQ(d.lastReward, 0);
}

TEST_F(DailyRewardsTest, ClockBeforeTheClaimIsLoggedOnce) {
  Store("2026-03-01T10:00:00", 2);
  clock.SetScripted(At("2026-02-28T10:00:00"));
  DailyRewards& d = Make();
  d.CheckRewards();
  d.CheckRewards();
  // The rules have run three times by now, once at the start and twice by hand. Each matching line
  // adds one, since the comparison counts as 0 or 1.
  int lines = 0;
  for (const auto& l : engine.logger().Lines())
    lines += l.text.find("reads before the last claim") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(d.availableReward, 0);
}

TEST_F(DailyRewardsTest, UnreadableStateIsLoggedAndReplaced) {
  Store("not a time", 7);
  clock.SetScripted(At("2026-03-01T10:00:00"));
  DailyRewards& d = Make();
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "cannot be read; treated as no claim"));
  // Both keys go, although the day 7 was readable by itself: a day without its time is no claim.
  EXPECT_FALSE(prefs.HasKey(kLastClaimKey));
  EXPECT_FALSE(prefs.HasKey(kLastDayKey));
  d.ClaimPrize();
  EXPECT_EQ(claimed, std::vector<int>{1});
}

TEST_F(DailyRewardsTest, StoredClaimOfAnotherTypeIsNoClaim) {
  // An integer sits where text is expected. It must count as no claim, so the plausible day 4 is
  // ignored and day 1 is offered.
  prefs.SetInt(kLastClaimKey, 12345);
  prefs.SetInt(kLastDayKey, 4);
  clock.SetScripted(At("2026-03-01T10:00:00"));
  EXPECT_EQ(Make().availableReward, 1);
}

struct ClockErrorCase {
  const char* name;
  std::optional<const char*> now;  // nothing: the clock cannot be read
};
void PrintTo(const ClockErrorCase& c, std::ostream* os) { *os << c.name; }
class ClockErrors : public DailyRewardsTest, public ::testing::WithParamInterface<ClockErrorCase> {};

TEST_P(ClockErrors, RaiseTheInitialisationErrorAndGrantNothing) {
  const auto& c = GetParam();
  if (c.now) {
    clock.SetScripted(At(*c.now));
  } else {
    clock.SetUnavailable();
  }
  DailyRewards& d = Make();
  EXPECT_EQ(initErrors, std::vector<bool>{true});
  EXPECT_FALSE(initMessage.empty());
  EXPECT_FALSE(d.isInitialized);
  EXPECT_EQ(d.availableReward, 0);
  // After a failed initialisation a claim must do nothing at all: no event and no stored time.
  d.ClaimPrize();
  EXPECT_TRUE(claimed.empty());
  EXPECT_FALSE(prefs.HasKey(kLastClaimKey));
}

// The second row is the last second that is refused; the test after this table shows the next one
// accepted.
INSTANTIATE_TEST_SUITE_P(Table, ClockErrors,
                         ::testing::Values(ClockErrorCase{"Unavailable", std::nullopt},
                                           ClockErrorCase{"BeforeTheYear2000", "1999-12-31T23:59:59"},
                                           ClockErrorCase{"Epoch", "1970-01-01T00:00:00"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DailyRewardsTest, TheYear2000ItselfIsTrusted) {
  clock.SetScripted(At("2000-01-01T00:00:00"));
  Make();
  EXPECT_EQ(initErrors, std::vector<bool>{false});
}

TEST_F(DailyRewardsTest, ResetForgetsEveryClaim) {
  Store("2026-03-01T10:00:00", 5);
  clock.SetScripted(At("2026-03-01T12:00:00"));
  DailyRewards& d = Make();
  EXPECT_EQ(d.availableReward, 0);
  // Two hours after a claim nothing is open. The reset must work out the new state itself, as no
  // check follows it here.
  d.Reset();
  EXPECT_EQ(d.availableReward, 1);
  EXPECT_FALSE(prefs.HasKey(kLastClaimKey));
}

TEST(PrizeTable, ThirtyTwoDaysFromFiftyWithABiggerSeventhDay) {
  const auto table = DefaultPrizeTable();
  ASSERT_EQ(table.size(), 32u);
  EXPECT_EQ(table[0].reward, 50);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].unit, "Coins");
    // Index i holds day i + 1, so the seventh days sit at 6, 13, 20 and 27. Each must beat the six
    // days before it; for index 6 those are 0 to 5.
    if ((i + 1) % 7 == 0) {
      for (std::size_t j = i - 6; j < i; ++j) EXPECT_GT(table[i].reward, table[j].reward) << "day " << i + 1;
    }
  }
}

struct FormatCase {
  double seconds;
  const char* text;
};
class TimeLeftText : public ::testing::TestWithParam<FormatCase> {};
TEST_P(TimeLeftText, RoundsDownToTheWholeSecond) { EXPECT_EQ(FormatTimeLeft(GetParam().seconds), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(Table, TimeLeftText,
                         ::testing::Values(FormatCase{3661.9, "01:01:01"}, FormatCase{59.999, "00:00:59"},
                                           FormatCase{0, "00:00:00"}, FormatCase{-5, "00:00:00"},
                                           FormatCase{86399.5, "23:59:59"}, FormatCase{26 * 3600.0, "26:00:00"}));

struct ParseCase {
  const char* text;
  bool ok;
};
class LocalTimeText : public ::testing::TestWithParam<ParseCase> {};
TEST_P(LocalTimeText, ReadsOnlyTheExactForm) {
  auto t = ParseLocalTime(GetParam().text);
  EXPECT_EQ(t.has_value(), GetParam().ok);
  // Text that was accepted must come back unchanged, so parser and formatter agree on one form.
  if (t) {
    EXPECT_EQ(FormatLocalTime(*t), GetParam().text);
  }
}
// The refused rows each break one rule: 29 February in a common year, a space for the T, hour 24,
// a one-digit month, no text, and a trailing zone letter.
INSTANTIATE_TEST_SUITE_P(
    Table, LocalTimeText,
    ::testing::Values(ParseCase{"2026-12-25T08:41:47", true}, ParseCase{"2024-02-29T23:59:59", true},
                      ParseCase{"2023-02-29T10:00:00", false}, ParseCase{"2026-12-25 08:41:47", false},
                      ParseCase{"2026-12-25T24:00:00", false}, ParseCase{"2026-1-25T08:41:47", false},
                      ParseCase{"", false}, ParseCase{"2026-12-25T08:41:47Z", false}));

}  // namespace
}  // namespace dailyrewards
