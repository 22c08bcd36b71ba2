// Reading descriptors: the version rule, the list key, and failures that never give a partly
// read descriptor.

#include <gtest/gtest.h>

#include <string>

#include "promo/Descriptor.h"

namespace Kestrel::SelfCrossPromo {
namespace {

// Runs the text through the generic reader with ParseAppItem as the reader for list elements. A
// null result means the whole document was refused.
std::shared_ptr<CrossPromoDescriptor> Parse(const std::string& text) {
  return ParseDescriptor<AppItem>(text, ParseAppItem);
}

struct VersionCase {
  const char* name;
  const char* json;
  int version;
};

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

// A version that cannot be read does not make the descriptor fail. It counts as 0, so the pointer
// is checked first and the number after it.
TEST_P(VersionTest, ReadsTheVersionAsADecimalIntegerFromItsText) {
  auto desc = Parse(GetParam().json);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->Version, GetParam().version);
}

// The value's text must be a plain whole number from start to end. That is why 7.0 and a padded "
// 7" give 0 although a numeric reading would find 7, and why 99999999999, too large for a 32-bit
// int, gives 0 instead of the nearest limit.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Values(VersionCase{"Number", R"({"Version": 7})", 7}, VersionCase{"String", R"({"Version": "7"})", 7},
                      VersionCase{"Fraction", R"({"Version": 7.5})", 0},
                      VersionCase{"WholeFloat", R"({"Version": 7.0})", 0},
                      VersionCase{"Negative", R"({"Version": -3})", -3},
                      VersionCase{"Missing", R"({})", 0}, VersionCase{"NotANumber", R"({"Version": "x7"})", 0},
                      VersionCase{"Padded", R"({"Version": " 7"})", 0},
                      VersionCase{"TooLarge", R"({"Version": 99999999999})", 0},
                      VersionCase{"Bool", R"({"Version": true})", 0}, VersionCase{"Null", R"({"Version": null})", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DescriptorTest, ReadsTheAndroidListInOrder) {
  // The iOS list and the unknown Extra field are there to be ignored: neither changes the count
  // nor causes a failure.
  auto desc = Parse(R"({"Version": 2, "AppsList-Android": [
      {"AppTitle": "Bus", "IconUrl": "https://a.example/0.png", "Id": "com.a.bus"},
      {"AppTitle": "Cargo", "IconUrl": "https://a.example/1.png", "Id": "com.a.cargo", "Extra": [1]}],
      "AppsList-iOS": [{"AppTitle": "Other"}]})");
  ASSERT_NE(desc, nullptr);
  // AppsCount and the size of Items must agree, since one is the number reported and the other is
  // what can be indexed.
  ASSERT_EQ(desc->AppsCount, 2);
  ASSERT_EQ(desc->Items.size(), 2u);
  EXPECT_EQ(desc->Items[1].Id, "com.a.cargo");
  EXPECT_EQ(desc->Items[0].Print(), "Title: Bus, icon url: https://a.example/0.png, id: com.a.bus");
  EXPECT_EQ(desc->Print(), "Version: 2, AppsCount: 2");
}

TEST(DescriptorTest, AMissingAndroidListIsAnEmptyList) {
  // A list for the other platform is no substitute, so the count is zero although the document
  // does name an app.
  auto desc = Parse(R"({"Version": 4, "AppsList-iOS": [{"AppTitle": "X", "IconUrl": "u", "Id": "i"}]})");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->AppsCount, 0);
  EXPECT_TRUE(desc->Items.empty());
}

TEST(DescriptorTest, FieldsReadAsText) {
  // Scalars are taken by their text: the number 12 becomes "12", true becomes "true", and null
  // becomes an empty string instead of an error.
  auto desc = Parse(R"({"AppsList-Android": [{"AppTitle": 12, "Id": null, "IconUrl": true}]})");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->Items[0].AppTitle, "12");
  EXPECT_EQ(desc->Items[0].Id, "");
  EXPECT_EQ(desc->Items[0].IconUrl, "true");
}

struct FailCase {
  const char* name;
  // Owned text, unlike the literals in VersionCase, because one case joins strings at run time and
  // a pointer into that temporary would dangle.
  std::string json;
};

class FailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailureTest, GivesNoDescriptorAtAll) { EXPECT_EQ(Parse(GetParam().json), nullptr); }

// A bad version is tolerated, but a wrong shape is not: the list must be an array and its elements
// objects. The TooDeep text is balanced and sits under a key the reader has no use for, so only
// its 200 levels of nesting can make it fail.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(FailCase{"Malformed", R"({"Version": 1,)"}, FailCase{"Empty", ""},
                      FailCase{"TopLevelArray", R"([{"Version": 1}])"}, FailCase{"TopLevelNumber", "3"},
                      FailCase{"ListNotArray", R"({"AppsList-Android": {"a": 1}})"},
                      FailCase{"ElementNotObject", R"({"AppsList-Android": [{"Id": "a"}, "b"]})"},
                      // The second element fails after the first was read: nothing is returned.
                      FailCase{"LaterFieldIsObject", R"({"AppsList-Android": [{"Id": "a"}, {"Id": {"x": 1}}]})"},
                      FailCase{"TrailingGarbage", R"({"Version": 1} x)"},
                      FailCase{"TooDeep", "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}"}),
    [](const auto& p) { return std::string(p.param.name); });

// 500 brackets are far more than the 200 that are refused as real nesting, so the depth limit must
// count structure and skip the contents of strings.
TEST(DescriptorTest, DeepNestingInsideStringsIsOnlyText) {
  auto desc = Parse("{\"Version\": 3, \"note\": \"" + std::string(500, '[') + "\"}");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->Version, 3);
}

}  // namespace
}  // namespace Kestrel::SelfCrossPromo
