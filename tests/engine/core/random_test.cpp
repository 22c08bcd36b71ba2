// The engine's random source: ranges and reproducibility.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Engine.h"

namespace enginetest {
namespace {

using engine::Random;

// Comparing whole sets checks two things at once: no draw falls outside the range, and 2000 draws
// reach every value in it.
TEST(Random, IntegerRangesExcludeTheirTop) {
  struct Case {
    int min, max;
    std::set<int> reachable;
  };
  const Case cases[] = {
      {0, 3, {0, 1, 2}},
      {-2, 2, {-2, -1, 0, 1}},
      {5, 6, {5}},
      {4, 4, {4}},  // empty range: min
      {9, 2, {9}},  // reversed: min
  };
  Random r(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(c.min, c.max));
    EXPECT_EQ(seen, c.reachable);
  }
}

TEST(Random, FloatRangesStayWithinBothEnds) {
  Random r(7);
  float lo = 1.0f, hi = -1.0f;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float u = r.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // The last 0.01 at each end is 1/500 of the range of 5, so 20000 draws should land there about
  // 40 times. That shows the range is used to its ends.
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  auto draw = [](Random& r) {
    std::vector<float> out;
    // Alternates integer and float draws, so the comparison covers both kinds taken from one
    // shared sequence.
    for (int i = 0; i < 50; ++i) out.push_back(i % 2 ? r.Range(0.0f, 10.0f) : static_cast<float>(r.Range(0, 1000)));
    return out;
  };
  Random a(123), b(123), c(124);
  const auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // By now a has made 50 draws, so seeding again must reset its whole state to match the first
  // run.
  a.Seed(123);
  EXPECT_EQ(first, draw(a));
}

TEST(Random, TheEngineIsSeededFromItsOptions) {
  engine::EngineOptions options;
  options.seed = 99;
  engine::Engine e(options);
  Random expected(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(e.random().Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

}  // namespace
}  // namespace enginetest
