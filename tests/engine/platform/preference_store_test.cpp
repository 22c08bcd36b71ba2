// The rules every preference store follows, checked on the memory store and the SQLite store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "prefs_test_support.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/SqlitePreferenceStore.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::OddEntries;
using testing::SameBits;
using testing::SetAs;

// Runs each store rule as a typed test, once per store type, so both implementations must give the
// same values and the same warnings. For each test the fixture opens a new store through
// MakeStore, whose specializations hide how the two are constructed. The tests write with the
// typed setters or SetAs, read back with the typed getters, Find or Entries, and look at the
// captured log for warnings. The last test needs no store and checks the text form of single
// values.
template <typename Store>
std::unique_ptr<Store> MakeStore(const std::filesystem::path& dir);

// The specialization is picked by its return type, and the memory store has no use for the
// directory.
template <>
std::unique_ptr<MemoryPreferenceStore> MakeStore(const std::filesystem::path&) {
  return std::make_unique<MemoryPreferenceStore>();
}

template <>
std::unique_ptr<SqlitePreferenceStore> MakeStore(const std::filesystem::path& dir) {
  auto store = std::make_unique<SqlitePreferenceStore>(dir);
  // A SQLite store that cannot use its file can still work from memory, and the rules would then
  // pass without testing the file. EXPECT is used because gtest's ASSERT macros cannot appear in a
  // function that returns a value.
  EXPECT_TRUE(store->IsPersistent());
  return store;
}

template <typename Store>
class PreferenceStoreRules : public ::testing::Test {
 protected:
  // The value a typed getter returns for "Speed", with the defaults -1, -1.5 and "dflt".
  PrefValue ReadAs(PrefType type) {
    switch (type) {
      case PrefType::Int: return PrefValue(std::int32_t{store_->GetInt("Speed", -1)});
      case PrefType::Float: return PrefValue(store_->GetFloat("Speed", -1.5f));
      case PrefType::String: return PrefValue(store_->GetString("Speed", "dflt"));
    }
    return {};
  }

  // Each sample differs from the Default of its type, so a getter that fell back to its default
  // cannot pass for one that found the stored value.
  static PrefValue Sample(PrefType type) {
    switch (type) {
      case PrefType::Int: return PrefValue(std::int32_t{7});
      case PrefType::Float: return PrefValue(2.5f);
      case PrefType::String: return PrefValue(std::string("fast"));
    }
    return {};
  }

  // Must match the defaults that ReadAs passes to the getters; change the two together.
  static PrefValue Default(PrefType type) {
    switch (type) {
      case PrefType::Int: return PrefValue(std::int32_t{-1});
      case PrefType::Float: return PrefValue(-1.5f);
      case PrefType::String: return PrefValue(std::string("dflt"));
    }
    return {};
  }

  static constexpr PrefType kTypes[] = {PrefType::Int, PrefType::Float, PrefType::String};

  // The order of these members matters. The initializer of store_ uses dir_, so dir_ has to come
  // first, and destruction runs in reverse: the store closes while its directory and the log still
  // exist.
  CapturedLog log_;
  TemporaryDataDirectory dir_;
  std::unique_ptr<Store> store_ = MakeStore<Store>(dir_.Path());
};

using StoreTypes = ::testing::Types<MemoryPreferenceStore, SqlitePreferenceStore>;
TYPED_TEST_SUITE(PreferenceStoreRules, StoreTypes);

TYPED_TEST(PreferenceStoreRules, MissingKeyReadsAsTheReadersDefault) {
  // The fixture is a dependent base class in a typed test, so its members are reached through
  // this->.
  PreferenceStore& store = *this->store_;
  EXPECT_EQ(store.GetInt("Missing"), 0);
  EXPECT_EQ(store.GetFloat("Missing"), 0.0f);
  EXPECT_EQ(store.GetString("Missing"), "");
  EXPECT_EQ(store.GetInt("Missing", 1), 1);
  EXPECT_EQ(store.GetFloat("Missing", 200.0f), 200.0f);
  EXPECT_EQ(store.GetString("Missing", "none"), "none");
  EXPECT_FALSE(store.HasKey("Missing"));
  EXPECT_FALSE(store.Find("Missing").has_value());
  // A missing key is silent; a warning is due when the key exists with another type.
  EXPECT_TRUE(this->log_.Texts(LogLevel::Warning).empty());
}

// Every writer type against every reader type.
TYPED_TEST(PreferenceStoreRules, ReadingWithAnotherTypeReturnsTheDefaultAndWarns) {
  for (PrefType written : this->kTypes) {
    for (PrefType read : this->kTypes) {
      SCOPED_TRACE(std::string("written as ") + std::string(PrefTypeName(written)) + ", read as " +
                   std::string(PrefTypeName(read)));
      this->store_->DeleteKey("Speed");
      SetAs(*this->store_, "Speed", this->Sample(written));
      // Drops the warnings of earlier pairs, since the count below must be exactly one. Without
      // it, int read as float would leave a warning behind, and int read as string would then find
      // two.
      this->log_.Clear();

      const PrefValue got = this->ReadAs(read);

      const auto warnings = this->log_.Texts(LogLevel::Warning);
      if (written == read) {
        EXPECT_EQ(got, this->Sample(written));
        EXPECT_TRUE(warnings.empty());
      } else {
        EXPECT_EQ(got, this->Default(read));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "PlayerPrefs: key 'Speed' holds a " + std::string(PrefTypeName(written)) +
                                   ", read as " + std::string(PrefTypeName(read)) + "; returning default");
        // The stored value is left alone.
        EXPECT_EQ(this->store_->Find("Speed"), this->Sample(written));
      }
    }
  }
}

TYPED_TEST(PreferenceStoreRules, WritingWithAnotherTypeReplacesTheKeyAndWarns) {
  for (PrefType first : this->kTypes) {
    for (PrefType second : this->kTypes) {
      SCOPED_TRACE(std::string(PrefTypeName(first)) + " then " + std::string(PrefTypeName(second)));
      this->store_->DeleteKey("Speed");
      SetAs(*this->store_, "Speed", this->Sample(first));
      // Cleared between the two writes, so only what the second write logs is checked.
      this->log_.Clear();

      SetAs(*this->store_, "Speed", this->Sample(second));

      EXPECT_EQ(this->store_->Find("Speed"), this->Sample(second));
      EXPECT_EQ(this->ReadAs(second), this->Sample(second));
      const auto warnings = this->log_.Texts(LogLevel::Warning);
      if (first == second) {
        EXPECT_TRUE(warnings.empty());
      } else {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "PlayerPrefs: key 'Speed' holds a " + std::string(PrefTypeName(first)) +
                                   ", written as " + std::string(PrefTypeName(second)) + "; replacing it");
      }
    }
  }
}

TYPED_TEST(PreferenceStoreRules, OverwriteKeepsOnlyTheLastValue) {
  PreferenceStore& store = *this->store_;
  store.SetInt("TotalEarning", 100);
  store.SetInt("TotalEarning", 250);
  store.SetString("LevelCompletion", "LevelFailed");
  store.SetString("LevelCompletion", "LevelCompleted");
  EXPECT_EQ(store.GetInt("TotalEarning"), 250);
  EXPECT_EQ(store.GetString("LevelCompletion"), "LevelCompleted");
  // Four writes went to two keys, so an overwrite that added a second entry would show here as a
  // larger count.
  EXPECT_EQ(store.Entries().size(), 2u);
}

TYPED_TEST(PreferenceStoreRules, OddKeysAndValuesRoundTrip) {
  // All entries are written before the first is read, so an odd key that overwrote another one
  // shows up as a wrong value or a smaller count below.
  for (const auto& [key, value] : OddEntries()) SetAs(*this->store_, key, value);
  for (const auto& [key, value] : OddEntries()) {
    SCOPED_TRACE("key '" + key + "'");
    std::optional<PrefValue> found = this->store_->Find(key);
    ASSERT_TRUE(found.has_value());
    // Compares bits because == on floats treats -0.0 and 0.0 as equal and a NaN as unequal to
    // itself.
    EXPECT_TRUE(SameBits(*found, value)) << FormatPrefValue(*found);
  }
  EXPECT_EQ(this->store_->Entries().size(), OddEntries().size());
  EXPECT_TRUE(this->log_.Texts(LogLevel::Warning).empty());
}

TYPED_TEST(PreferenceStoreRules, NanFloatReadsBackAsNan) {
  // SQLite turns a NaN bound as a double into NULL, so a store that bound the float directly would
  // lose it. The default of 200 makes such a loss visible.
  this->store_->SetFloat("camFar", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(this->store_->GetFloat("camFar", 200.0f)));
}

TYPED_TEST(PreferenceStoreRules, KeysAreCaseSensitive) {
  this->store_->SetInt("Sound", 1);
  EXPECT_FALSE(this->store_->HasKey("sound"));
  // The default 9 differs from the stored 1, so a match that ignored case would be noticed.
  EXPECT_EQ(this->store_->GetInt("SOUND", 9), 9);
}

TYPED_TEST(PreferenceStoreRules, DeleteKeyRemovesOnlyThatKey) {
  PreferenceStore& store = *this->store_;
  store.SetInt("a", 1);
  store.SetString("b", "two");
  store.DeleteKey("a");
  // Deleting a key that does not exist is allowed and leaves the other keys as they were.
  store.DeleteKey("never-written");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", -1), -1);
  EXPECT_EQ(store.GetString("b"), "two");
}

TYPED_TEST(PreferenceStoreRules, EntriesAreSortedByKeyBytes) {
  PreferenceStore& store = *this->store_;
  store.SetInt("b", 1);
  store.SetFloat("a", 0.5f);
  store.SetString("B", "x");
  store.SetInt("A", 2);
  // Byte order puts capitals first: A is 65, B is 66, a is 97 and b is 98. The keys were written
  // as b, a, B, A, so neither insertion order nor an order that ignores case would pass.
  std::vector<std::pair<std::string, PrefValue>> expected = {
      {"A", PrefValue(std::int32_t{2})},
      {"B", PrefValue(std::string("x"))},
      {"a", PrefValue(0.5f)},
      {"b", PrefValue(std::int32_t{1})},
  };
  EXPECT_EQ(store.Entries(), expected);
}

TEST(FormatPrefValue, WritesTheTypeAndAScenarioLiteral) {
  struct Case {
    PrefValue value;
    std::string text;
  };
  // The 0.1 row requires short output, although the nearest float is about 0.10000000149. In the
  // last row the quotes, the backslash and the line break are each escaped, so the text stays on
  // one line.
  const Case cases[] = {
      {PrefValue(std::int32_t{42}), "int 42"},
      {PrefValue(std::numeric_limits<std::int32_t>::min()), "int -2147483648"},
      {PrefValue(0.5f), "float 0.5"},
      {PrefValue(0.1f), "float 0.1"},
      {PrefValue(200.0f), "float 200"},
      {PrefValue(std::string("")), "string \"\""},
      {PrefValue(std::string("say \"hi\"\\\nbye")), "string \"say \\\"hi\\\"\\\\\\nbye\""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPrefValue(c.value), c.text);
}

}  // namespace
}  // namespace engine
