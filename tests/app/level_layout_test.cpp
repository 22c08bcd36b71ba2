// The twenty level layout files: they load, and their content is playable as laid out.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "engine/core/Statics.h"
#include "game/mission/gamePlayScript.h"
#include "game/shell/PrefKeys.h"
#include "engine/platform/DataDirectory.h"
#include "scenes/mission/LevelLayoutFile.h"
#include "scenes/mission/LevelLayouts.h"

namespace {

using namespace scenes::mission;

const std::vector<LevelLayout>& Levels() {
  static const std::vector<LevelLayout> levels = [] {
    std::vector<std::string> errors;
    auto l = ReadLevelLayouts(BuiltAssetsDir(), 20, errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    return l;
  }();
  return levels;
}

/// Distance from `p` to the segment a-b.
float ToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::distance(p, a + ab * t);
}

/// The route's centre line as driven: start, corners to the car, the car's street, corners on,
/// the yard street.
std::vector<glm::vec2> CentreLine(const LevelLayout& l) {
  std::vector<glm::vec2> line{l.start.at};
  line.insert(line.end(), l.toCar.begin(), l.toCar.end());
  line.push_back(l.carOnRoad.at);
  line.insert(line.end(), l.toYard.begin(), l.toYard.end());
  line.push_back(kYardStreet);
  return line;
}

TEST(LevelLayoutFiles, EveryLevelLoadsWithItsCarsAndChain) {
  ASSERT_EQ(Levels().size(), 20u);
  std::set<std::string> cars;
  for (std::size_t i = 0; i < Levels().size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelLayout& l = Levels()[i];
    cars.insert(l.car);
    ASSERT_GE(l.checkpoints.size(), 3u);
    EXPECT_TRUE(l.checkpoints.back().parking);
    // The chain's parking checkpoints are the two spots.
    int parking = 0;
    for (const Checkpoint& c : l.checkpoints) {
      if (!c.parking) continue;
      ++parking;
      EXPECT_TRUE(glm::distance(c.at, l.firstSpot.at) < 0.01f || glm::distance(c.at, l.finalSpot.at) < 0.01f);
    }
    EXPECT_EQ(parking, 2);
    // The final spot is a bay of the yard, behind the gates.
    EXPECT_GT(l.finalSpot.at.y, kYardGateZ);
    EXPECT_LT(std::fabs(l.finalSpot.at.x), kYardHalfWidth);
  }
  EXPECT_EQ(cars, (std::set<std::string>{"YellowCompact", "WhiteSedan", "RedHybrid"}));
}

TEST(LevelLayoutFiles, TheFirstSpotCanOnlyBeReachedInReverse) {
  for (std::size_t i = 0; i < Levels().size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelLayout& l = Levels()[i];
    const glm::vec2 facing = Facing(l.firstSpot.yaw);
    // The truck arrives from behind the car, in the spot's own direction ...
    const glm::vec2 arrival = l.toCar.empty() ? l.start.at : l.toCar.back();
    EXPECT_GT(glm::dot(l.firstSpot.at - arrival, facing), 20.0f);
    // ... and the car stands right behind the spot, facing the same way: nose first, the
    // truck's rear would point away from the car.
    EXPECT_NEAR(l.carAt.yaw, l.firstSpot.yaw, 1e-3f);
    const float behind = glm::dot(l.carAt.at - l.firstSpot.at, facing);
    EXPECT_LT(behind, -(l.spotSize.z * 0.5f + 2.0f));
    EXPECT_GT(behind, -(l.spotSize.z * 0.5f + 6.0f));
    EXPECT_LT(std::fabs(glm::dot(l.carAt.at - l.firstSpot.at, RightOf(l.firstSpot.yaw))), 0.01f);
  }
}

TEST(LevelLayoutFiles, ObstaclesStandOffTheCentreLineAndGrowInNumber) {
  std::size_t firstFive = 0, lastFive = 0;
  for (std::size_t i = 0; i < Levels().size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelLayout& l = Levels()[i];
    EXPECT_FALSE(l.obstacles.empty());
    if (i < 5) firstFive += l.obstacles.size();
    if (i >= 15) lastFive += l.obstacles.size();
    const auto line = CentreLine(l);
    for (const Obstacle& o : l.obstacles) {
      float nearest = 1e9f;
      for (std::size_t k = 0; k + 1 < line.size(); ++k) nearest = std::min(nearest, ToSegment(o.at, line[k], line[k + 1]));
      // On the route's street, at its kerb: its inner edge at least 3 m from the centre line.
      EXPECT_LT(nearest, kRoadWidth * 0.5f) << o.kind << " at " << o.at.x << ", " << o.at.y;
      EXPECT_GE(nearest - o.size.x * 0.5f, 3.0f) << o.kind << " at " << o.at.x << ", " << o.at.y;
      // Clear of where the truck passes the car and backs in.
      EXPECT_GT(glm::distance(o.at, l.firstSpot.at), 30.0f);
    }
  }
  EXPECT_GT(lastFive, 2 * firstFive);
}

class LayoutFileErrors : public ::testing::Test {
 protected:
  void Write(int level, const std::string& text) {
    std::filesystem::create_directories(dir.Path() / "levels");
    std::ofstream(LevelLayoutPath(dir.Path(), level)) << text;
  }
  static std::string Level1() {
    std::ifstream in(LevelLayoutPath(BuiltAssetsDir(), 1));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  engine::TemporaryDataDirectory dir;
};

TEST_F(LayoutFileErrors, AMissingOrBrokenFileLeavesNoLevelsAndSaysWhich) {
  Write(1, Level1());
  Write(2, "{ not json");
  std::vector<std::string> errors;
  EXPECT_TRUE(ReadLevelLayouts(dir.Path(), 3, errors).empty());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("level02.json: not valid JSON"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("cannot read the level layout"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("level03.json"), std::string::npos) << errors[1];
}

TEST_F(LayoutFileErrors, BadContentIsNamed) {
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"\"bay\": 2", "\"bay\": 7", "bay is not a whole number from 0 to 4"},
      {"\"YellowCompact\"", "\"Bus\"", "unknown car \"Bus\""},
      {"\"toCar\"", "\"toTheCar\"", "missing \"toCar\""},
      {"\"kind\": \"pole\",\n      \"at\": [", "\"kind\": \"pole\",\n      \"at\": [1, ", "obstacle at is not [x, z]"},
      // Numbers beyond their field's range are errors too, never a silent cast.
      {"\"bay\": 2", "\"bay\": 4294967296", "bay is not a whole number from 0 to 4"},
      {"\"bay\": 2", "\"bay\": 18446744073709551615", "bay is not a whole number from 0 to 4"},
      {"\"bay\": 2", "\"bay\": -4294967294", "bay is not a whole number from 0 to 4"},
      {"\"at\": [0, -190]", "\"at\": [0, -1e39]", "start: at is out of range (-1e+39)"},
      {"\"size\": [3.8, 2.0, 8.0]", "\"size\": [3.8, 2.0, 1e39]", "firstSpot is out of range (1e+39)"},
      {"\"yaw\": 0\n  },\n  \"car\"", "\"yaw\": 1e300\n  },\n  \"car\"", "start: yaw is out of range (1e+300)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text = Level1();
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(ParseLevelLayout(text, error));
    EXPECT_EQ(error, c.message);
  }
  // A chain that ends anywhere but at a parking checkpoint.
  std::string text = Level1();
  const auto last = text.rfind(", \"parking\": true}");
  ASSERT_NE(last, std::string::npos);
  text.erase(last, std::string(", \"parking\": true").size());
  std::string error;
  EXPECT_FALSE(ParseLevelLayout(text, error));
  EXPECT_EQ(error, "the checkpoint chain does not end at a parking checkpoint");
}

// A level file is read with a size limit: an endless file is a broken file, named as such.
TEST_F(LayoutFileErrors, AnEndlessOrHugeFileIsABrokenFile) {
  std::filesystem::create_directories(dir.Path() / "levels");
  std::filesystem::create_symlink("/dev/zero", LevelLayoutPath(dir.Path(), 1));
  Write(2, std::string(5u << 20, ' '));
  std::vector<std::string> errors;
  EXPECT_TRUE(ReadLevelLayouts(dir.Path(), 2, errors).empty());
  ASSERT_EQ(errors.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(errors[static_cast<std::size_t>(i)], "cannot read the level layout " +
                                                       LevelLayoutPath(dir.Path(), i + 1).string() +
                                                       ": it is larger than 4194304 bytes");
  }
}

TEST_F(LayoutFileErrors, TheMissionWithoutLayoutFilesLogsWhyAndCarriesOn) {
  engine::ResetStatics();
  app::AppHost host{app::AppOptions{}};
  host.settings().Override("assetsDir", dir.Path().string());
  host.prefs().SetInt(game::keys::CurrentLevel, 2);
  ASSERT_TRUE(host.Start(std::string("GamePlay")));
  for (int i = 0; i < 120; ++i) host.Frame();
  int missing = 0;
  for (const auto& line : host.AllLogLines()) {
    if (line.text.find("cannot read the level layout") != std::string::npos) ++missing;
  }
  EXPECT_EQ(missing, 20);
  EXPECT_EQ(host.engine().scenes().activeScene()->name, "GamePlay");
  EXPECT_TRUE(game::gamePlayScript::instance->levels.empty());
  engine::ResetStatics();
}

}  // namespace
