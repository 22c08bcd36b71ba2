// A system library opened on first use: the first of its names that loads, its functions bound
// by name, and what is missing reported rather than called.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/core/SharedLibrary.h"

namespace {

using CosFn = double(double);

TEST(SharedLibraryTest, BindsTheFunctionsOfTheFirstNameThatLoads) {
  const engine::SharedLibrary lib({"libtt-no-such-library.so.1", "libm.so.6"});
  ASSERT_TRUE(lib.loaded()) << lib.description();
  EXPECT_EQ(lib.description(), "libm.so.6");
  CosFn* cosine = nullptr;
  ASSERT_TRUE(lib.Bind(cosine, "cos"));
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_DOUBLE_EQ(cosine(std::numbers::pi), -1.0);
}

TEST(SharedLibraryTest, AFunctionTheLibraryLacksIsNotBound) {
  const engine::SharedLibrary lib({"libm.so.6"});
  ASSERT_TRUE(lib.loaded());
  CosFn* missing = &std::cos;  // overwritten with null
  EXPECT_FALSE(lib.Bind(missing, "tt_no_such_function"));
  EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibraryTest, NoNameThatLoadsLeavesNothingToBindAndSaysWhatWasTried) {
  const engine::SharedLibrary lib({"libtt-missing-one.so.1", "libtt-missing-two.so.2"});
  EXPECT_FALSE(lib.loaded());
  EXPECT_NE(lib.description().find("libtt-missing-one.so.1"), std::string::npos) << lib.description();
  EXPECT_NE(lib.description().find("libtt-missing-two.so.2"), std::string::npos) << lib.description();
  CosFn* cosine = &std::cos;
  EXPECT_FALSE(lib.Bind(cosine, "cos"));
  EXPECT_EQ(cosine, nullptr);
}

}  // namespace
