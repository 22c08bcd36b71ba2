// The easing curves against a reference table made by data/make_easing_table.js from two
// independent JavaScript implementations of Penner's equations (and, for spring and punch,
// the script's own implementation of their formulas), plus analytic properties.
//
// Constants on both sides: back overshoot 1.70158 (in-out 1.70158 * 1.525); elastic
// amplitude 1, period 0.3 (in-out 0.45 per half); bounce factor 7.5625 with breaks at
// 1/2.75, 2/2.75, 2.5/2.75; spring and punch as written in Easing.h.

#include "packages/tween/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tween {
namespace {

// The curves compute in float against a double reference, at a float t that is itself
// rounded from the table's t. Values are O(1), so float rounding is ~1e-7; this leaves room
// for the transcendental functions and for the slope (up to ~20 for elastic) times the
// rounding of t, while any slip in a formula or a constant shows up far above it.
constexpr double kTolerance = 1e-5;

struct ReferenceTable {
  std::vector<double> t;
  std::map<std::string, std::vector<double>> curves;  // column name -> values at t
};

// Splits one CSV line of plain numbers and names (the table has no quoting).
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

ReferenceTable LoadTable() {
  const std::filesystem::path file = TT_EASING_TABLE;
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = SplitCsv(line);
  if (header.empty() || header[0] != "t") throw std::runtime_error("bad header in " + file.string());

  ReferenceTable table;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitCsv(line);
    if (cells.size() != header.size()) throw std::runtime_error("ragged row: " + line);
    table.t.push_back(std::stod(cells[0]));
    for (size_t c = 1; c < cells.size(); ++c) table.curves[header[c]].push_back(std::stod(cells[c]));
  }
  return table;
}

const ReferenceTable& Table() {
  static const ReferenceTable table = LoadTable();
  return table;
}

std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i < kEaseCount; ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

std::vector<Ease> AllCurves() {  // every value with a curve of its own
  std::vector<Ease> curves = AllEases();
  curves.pop_back();  // NotUsed, last
  return curves;
}

}  // namespace

// Failure messages name the curve.
void PrintTo(Ease ease, std::ostream* out) { *out << EaseName(ease); }

namespace {

class EveryCurve : public testing::TestWithParam<Ease> {};

std::string CurveName(const testing::TestParamInfo<Ease>& info) {
  return std::string(EaseName(info.param));
}

TEST_P(EveryCurve, MatchesReferenceAtEveryPoint) {
  const ReferenceTable& table = Table();
  const auto column = table.curves.find(std::string(EaseName(GetParam())));
  ASSERT_NE(column, table.curves.end()) << "no reference column";
  ASSERT_EQ(table.t.size(), 101u);
  for (size_t i = 0; i < table.t.size(); ++i) {
    const double expected = column->second[i];
    EXPECT_NEAR(Evaluate(GetParam(), static_cast<float>(table.t[i])), expected,
                kTolerance * std::max(1.0, std::abs(expected)))
        << "t = " << table.t[i];
  }
}

TEST_P(EveryCurve, EndpointsAreExact) {
  const float end = GetParam() == Ease::Punch ? 0.0f : 1.0f;
  EXPECT_EQ(Evaluate(GetParam(), 0.0f), 0.0f);
  EXPECT_EQ(Evaluate(GetParam(), 1.0f), end);
}

TEST_P(EveryCurve, ProgressOutsideTheTweenIsClamped) {
  const Ease ease = GetParam();
  EXPECT_EQ(Evaluate(ease, -0.5f), Evaluate(ease, 0.0f));
  EXPECT_EQ(Evaluate(ease, -std::numeric_limits<float>::infinity()), Evaluate(ease, 0.0f));
  EXPECT_EQ(Evaluate(ease, 1.5f), Evaluate(ease, 1.0f));
  EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::infinity()), Evaluate(ease, 1.0f));
  EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), Evaluate(ease, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Easing, EveryCurve, testing::ValuesIn(AllCurves()), CurveName);

TEST(Easing, NotUsedAndOutOfRangeValuesUseTheDefaultCurve) {
  ASSERT_EQ(kDefaultEase, Ease::OutQuad);
  const Ease garbage = static_cast<Ease>(200);
  for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f}) {
    EXPECT_EQ(Evaluate(Ease::NotUsed, t), Evaluate(Ease::OutQuad, t)) << t;
    EXPECT_EQ(Evaluate(garbage, t), Evaluate(Ease::OutQuad, t)) << t;
  }
  EXPECT_EQ(EaseName(garbage), "notUsed");
}

TEST(EaseNames, EveryValueRoundTrips) {
  for (Ease ease : AllEases()) {
    const std::string_view name = EaseName(ease);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(EaseFromName(name), ease) << name;
  }
}

TEST(EaseNames, SpellingsOfTheGameData) {
  const std::pair<std::string_view, Ease> cases[] = {
      {"linear", Ease::Linear},           {"easeInQuad", Ease::InQuad},
      {"easeOutQuad", Ease::OutQuad},     {"easeInOutSine", Ease::InOutSine},
      {"easeInOutExpo", Ease::InOutExpo}, {"easeOutBack", Ease::OutBack},
      {"easeInElastic", Ease::InElastic}, {"easeInOutBounce", Ease::InOutBounce},
      {"easeSpring", Ease::Spring},       {"punch", Ease::Punch},
      {"notUsed", Ease::NotUsed},
  };
  for (const auto& [name, ease] : cases) EXPECT_EQ(EaseFromName(name), ease) << name;
}

TEST(EaseNames, UnknownNamesGiveNothing) {
  for (std::string_view name : {"", "easeinoutexpo", "EaseInOutExpo", "easeInOutExpo ",
                                "easeInOut", "spring", "easePunch", "Linear", "bounce"}) {
    EXPECT_EQ(EaseFromName(name), std::nullopt) << '"' << name << '"';
  }
}

// Sampled minimum or maximum of a curve over [0, 1].
float Extreme(Ease ease, bool highest) {
  float best = Evaluate(ease, 0.0f);
  for (int i = 1; i <= 10000; ++i) {
    const float v = Evaluate(ease, static_cast<float>(i) / 10000.0f);
    best = highest ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

TEST(Easing, BackOvershootsByTenPercent) {
  // The overshoot constant 1.70158 is chosen for a 10 % overshoot, and the in-out factor
  // 1.525 keeps it at 10 % of the whole change at each end.
  EXPECT_NEAR(Extreme(Ease::InBack, false), -0.1f, 1e-4f);
  EXPECT_NEAR(Extreme(Ease::OutBack, true), 1.1f, 1e-4f);
  EXPECT_NEAR(Extreme(Ease::InOutBack, false), -0.1f, 1e-3f);
  EXPECT_NEAR(Extreme(Ease::InOutBack, true), 1.1f, 1e-3f);
}

TEST(Easing, SpringWobblesAroundItsCarrierAndSettles) {
  // spring(t) = (sin(...) w + t) g with w = (1 - t)^2.2 and g = 1 + 1.2 (1 - t): it stays
  // within w g of the carrier t g, overshoots 1 and comes to rest on 1.
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0;
    const double gain = 1.0 + 1.2 * (1.0 - t);
    const double envelope = std::pow(1.0 - t, 2.2) * gain;
    EXPECT_LE(std::abs(Evaluate(Ease::Spring, static_cast<float>(t)) - t * gain), envelope + 1e-6)
        << "t = " << t;
  }
  EXPECT_GT(Extreme(Ease::Spring, true), 1.05f);
  EXPECT_GE(Extreme(Ease::Spring, false), 0.0f);
  EXPECT_NEAR(Evaluate(Ease::Spring, 0.99f), 1.0f, 0.01f);
}

TEST(Easing, PunchIsADecayingSineOfPeriodPointThree) {
  // Zero every half period (0.15), alternating in sign between zeros, inside 2^(-10 t).
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(Evaluate(Ease::Punch, 0.15f * static_cast<float>(k)), 0.0f, 1e-6f) << k;
    const float mid = 0.15f * (static_cast<float>(k) - 0.5f);
    EXPECT_EQ(Evaluate(Ease::Punch, mid) > 0.0f, k % 2 == 1) << "half period " << k;
  }
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    EXPECT_LE(std::abs(Evaluate(Ease::Punch, t)), std::exp2(-10.0f * t) + 1e-6f) << t;
  }
  // The first peak, where tan(w t) = w / (10 ln 2) with w = 2 pi / 0.3.
  const double w = 2.0 * 3.14159265358979323846 / 0.3;
  const double peak = std::atan(w / (10.0 * std::log(2.0))) / w;
  EXPECT_NEAR(Extreme(Ease::Punch, true), Evaluate(Ease::Punch, static_cast<float>(peak)), 1e-5);
}

TEST(Easing, LerpScalesTheCurveBetweenTheValues) {
  struct Case {
    Ease ease;
    float from, to, t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 2.0f, 4.0f, 0.25f, 2.5f},
      {Ease::InQuad, 10.0f, 0.0f, 0.5f, 7.5f},       // falling values
      {Ease::OutQuad, 1.1f, 3.3f, 1.0f, 3.3f},       // lands on the target
      {Ease::InOutSine, 1.1f, 3.3f, 0.0f, 1.1f},     // starts on the source
      {Ease::Punch, 5.0f, 9.0f, 1.0f, 5.0f},         // a punch ends where it began
      {Ease::InBack, 0.0f, 10.0f, 1.0f / 3.0f, -0.89006f},  // overshoot extrapolates
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Lerp(c.ease, c.from, c.to, c.t), c.expected, 1e-3f) << EaseName(c.ease);
  }
  // Exactly, where from + (to - from) * 1 would round to 3.2999997.
  EXPECT_EQ(Lerp(Ease::OutQuad, 1.1f, 3.3f, 1.0f), 3.3f);
  EXPECT_EQ(Lerp(Ease::OutQuad, 0.3f, 0.1f, 1.0f), 0.1f);
  EXPECT_EQ(Lerp(Ease::InOutSine, 1.1f, 3.3f, 0.0f), 1.1f);
}

}  // namespace
}  // namespace tween
