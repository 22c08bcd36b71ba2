// The app's settings table: defaults, overrides and number parsing.

#include <gtest/gtest.h>

#include <string>

#include "prefs_test_support.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {

using testing::CapturedLog;

// `log_` stands before `settings_`, so the capture starts before the table exists and ends after
// it is gone. Each test gets a new fixture, so no key or warning carries over from another test.
class SettingsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Warnings() const { return log_.Texts(LogLevel::Warning); }
  CapturedLog log_;
  Settings settings_;
};

// Overriding a key that is already defined is the normal case and must stay silent.
TEST_F(SettingsTest, ReadsTheDefaultUntilOverridden) {
  settings_.Define("admob.appId", "ca-app-pub-0000");
  EXPECT_EQ(settings_.Get("admob.appId"), "ca-app-pub-0000");

  settings_.Override("admob.appId", "ca-app-pub-test");
  EXPECT_EQ(settings_.Get("admob.appId"), "ca-app-pub-test");
  EXPECT_TRUE(Warnings().empty());
}

// IsDefined is asked after Get, which shows that reading a missing key does not define it.
// Comparing the whole list also shows that only one of the two calls warns.
TEST_F(SettingsTest, AnUndefinedKeyReadsEmptyWithAWarning) {
  EXPECT_EQ(settings_.Get("store.developerPage"), "");
  EXPECT_FALSE(settings_.IsDefined("store.developerPage"));
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Settings: 'store.developerPage' is not defined; reading it as \"\""});
}

TEST_F(SettingsTest, OverridingAnUndefinedKeyDefinesItWithAWarning) {
  settings_.Override("promo.url", "http://127.0.0.1:8080/apps.json");

  EXPECT_TRUE(settings_.IsDefined("promo.url"));
  EXPECT_EQ(settings_.Get("promo.url"), "http://127.0.0.1:8080/apps.json");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Settings: override of undefined setting 'promo.url'; defining it"});

  // The game's own definition, coming later, keeps the override and does not warn again.
  settings_.Define("promo.url", "https://example.org/apps.json");
  // An override wins over the default whichever of the two came first. The count stays at the one
  // warning from the override above.
  EXPECT_EQ(settings_.Get("promo.url"), "http://127.0.0.1:8080/apps.json");
  EXPECT_EQ(Warnings().size(), 1u);
}

// Repeating the same default is harmless and silent; only a different one warns, and then the
// later default is used.
TEST_F(SettingsTest, DefiningTwiceWithAnotherDefaultWarnsAndTakesTheNewOne) {
  settings_.Define("platform", "desktop");
  settings_.Define("platform", "desktop");
  EXPECT_TRUE(Warnings().empty());

  settings_.Define("platform", "android");
  EXPECT_EQ(settings_.Get("platform"), "android");
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Settings: 'platform' is defined twice; its default changes from 'desktop' to 'android'"});
}

// Number parsing takes the whole text or nothing: blanks, a trailing letter, a hex prefix or a
// fraction give the fallback and one warning. 2147483647 is the largest 32-bit int, and one more
// is refused, not wrapped or clamped.
TEST_F(SettingsTest, GetIntAcceptsOnlyAWholeDecimalInteger) {
  struct Case {
    const char* text;
    int expected;  // the fallback 5 when the text is refused
    bool refused;
  };
  const Case cases[] = {
      {"42", 42, false},       {"-7", -7, false},        {"0", 0, false},
      {"2147483647", 2147483647, false},                 {"", 5, true},
      {" 42", 5, true},        {"42 ", 5, true},         {"42abc", 5, true},
      {"0x10", 5, true},       {"1.5", 5, true},         {"2147483648", 5, true},
  };
  // Without this definition the first Override in the loop would add its own warning about an
  // undefined setting, and the exact comparison of warnings would fail.
  settings_.Define("n", "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // The log gathers lines over the whole test, so it is emptied for each case to compare only
    // that case's warnings.
    log_.Clear();
    settings_.Override("n", c.text);
    EXPECT_EQ(settings_.GetInt("n", 5), c.expected);
    if (c.refused) {
      EXPECT_EQ(Warnings(), std::vector<std::string>{"Settings: 'n' = '" + std::string(c.text) +
                                                     "' is not an integer; using 5"});
    } else {
      EXPECT_TRUE(Warnings().empty());
    }
  }
}

// Exponents are accepted, but the result has to be finite: "nan" and "inf" are refused as words,
// and "1e999" because it is beyond the range of a float.
TEST_F(SettingsTest, GetFloatAcceptsOnlyAFiniteDecimalNumber) {
  struct Case {
    const char* text;
    float expected;  // the fallback 0.25 when the text is refused
    bool refused;
  };
  const Case cases[] = {
      {"0.5", 0.5f, false}, {"-2", -2.0f, false}, {"1e3", 1000.0f, false}, {"200", 200.0f, false},
      {"", 0.25f, true},    {"abc", 0.25f, true}, {"1.5x", 0.25f, true},   {"nan", 0.25f, true},
      {"inf", 0.25f, true}, {"1e999", 0.25f, true},
  };
  settings_.Define("f", "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    log_.Clear();
    settings_.Override("f", c.text);
    // Exact comparison is sound here because every expected value, such as 0.5 or 1000, has an
    // exact binary form. The fallback 0.25 also prints without rounding in the warning.
    EXPECT_EQ(settings_.GetFloat("f", 0.25f), c.expected);
    if (c.refused) {
      EXPECT_EQ(Warnings(), std::vector<std::string>{"Settings: 'f' = '" + std::string(c.text) +
                                                     "' is not a number; using 0.25"});
    } else {
      EXPECT_TRUE(Warnings().empty());
    }
  }
}

// One warning for each read, two in all; their wording is left open here.
TEST_F(SettingsTest, NumbersOfAnUndefinedKeyAreTheFallback) {
  EXPECT_EQ(settings_.GetInt("missing", 3), 3);
  EXPECT_EQ(settings_.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(Warnings().size(), 2u);
}

// "c" exists through its override alone and is listed all the same, while "a", defined and
// overridden, appears once.
TEST_F(SettingsTest, KeysListsEveryDefinedKeySorted) {
  settings_.Define("b", "1");
  settings_.Define("a", "2");
  settings_.Override("c", "3");
  settings_.Override("a", "4");
  EXPECT_EQ(settings_.Keys(), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace engine
