/*
 * Turns layout files into LevelLayout values, and accepts a file whole or not at all. The small
 * readers check one JSON value each and throw Bad with a message; Parse strings them together in a
 * fixed order, so the first fault found is the one reported. ParseLevelLayout is where exceptions
 * stop and become the caller's error text. ReadLevelLayouts runs that over a range of numbered
 * files and gathers one message per failing file.
 */
#include "scenes/mission/LevelLayoutFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/FileText.h"

namespace scenes::mission {

namespace {

using nlohmann::json;

/// What went wrong while reading one value: the path of keys to it.
struct Bad {
  std::string what;
};

// Returns a reference into the document, so the parsed json must outlive what is taken from it.
// The object test comes first, which lets a list or number in the wrong place give the same
// message as an absent key.
const json& At(const json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) throw Bad{std::string("missing \"") + key + "\""};
  return j.at(key);
}

float Num(const json& j, const char* what) {
  if (!j.is_number()) throw Bad{std::string(what) + " is not a number"};
  const double v = j.get<double>();
  // The range is tested while the value is still a double, because converting one that float
  // cannot hold is undefined. 1e39 is refused here, as the largest float is about 3.4e38.
  if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    throw Bad{std::string(what) + " is out of range (" + j.dump() + ")"};
  }
  return static_cast<float>(v);
}

glm::vec2 Vec2(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 2) throw Bad{std::string(what) + " is not [x, z]"};
  return {Num(j[0], what), Num(j[1], what)};
}

glm::vec3 Vec3(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 3) throw Bad{std::string(what) + " is not a list of three numbers"};
  return {Num(j[0], what), Num(j[1], what), Num(j[2], what)};
}

// Reads only "at" and "yaw", so the object may carry other keys such as "size". The catch puts the
// name of the pose in front: a start without a yaw reports: start: missing "yaw".
Pose PoseOf(const json& j, const char* what) {
  try {
    return {Vec2(At(j, "at"), "at"), Num(At(j, "yaw"), "yaw")};
  } catch (const Bad& b) {
    throw Bad{std::string(what) + ": " + b.what};
  }
}

// An empty list is accepted and gives an empty route; one bad point fails the whole list.
std::vector<glm::vec2> Points(const json& j, const char* what) {
  if (!j.is_array()) throw Bad{std::string(what) + " is not a list"};
  std::vector<glm::vec2> out;
  for (const json& p : j) out.push_back(Vec2(p, what));
  return out;
}

glm::vec3 Size(const json& j, const char* what) {
  const glm::vec3 s = Vec3(At(j, "size"), what);
  if (s.x <= 0 || s.y <= 0 || s.z <= 0) throw Bad{std::string(what) + " has a size that is not positive"};
  return s;
}

LevelLayout Parse(const json& doc) {
  LevelLayout l;
  l.start = PoseOf(At(doc, "start"), "start");
  const json& car = At(doc, "car");
  const json& name = At(car, "name");
  if (!name.is_string()) throw Bad{"car name is not text"};
  l.car = name.get<std::string>();
  // The comparison is exact, including case. A new car has to be added to this test before a
  // layout can name it.
  if (l.car != "YellowCompact" && l.car != "WhiteSedan" && l.car != "RedHybrid") {
    throw Bad{"unknown car \"" + l.car + "\""};
  }
  l.carOnRoad = PoseOf(At(car, "onRoad"), "car onRoad");
  // The pose in the lane lies directly in the "car" object, beside "name" and "onRoad".
  l.carAt = PoseOf(car, "car");
  l.toCar = Points(At(doc, "toCar"), "toCar");
  l.toYard = Points(At(doc, "toYard"), "toYard");
  const json& bay = At(doc, "bay");
  // The parser stores non-negative whole numbers as unsigned and negative ones as signed, hence
  // two branches; 3.0 is a float and fails both. Comparing in 64 bits before the narrowing to int
  // keeps 4294967296 from wrapping round to bay 0.
  const bool bayInRange = bay.is_number_unsigned() ? bay.get<std::uint64_t>() < static_cast<std::uint64_t>(kBays)
                                                  : bay.is_number_integer() && bay.get<std::int64_t>() >= 0 &&
                                                        bay.get<std::int64_t>() < kBays;
  if (!bayInRange) {
    throw Bad{"bay is not a whole number from 0 to " + std::to_string(kBays - 1)};
  }
  l.bay = bay.get<int>();
  const json& first = At(doc, "firstSpot");
  l.firstSpot = PoseOf(first, "firstSpot");
  // One size is kept for both zones, and it is taken from the first spot.
  l.spotSize = Size(first, "firstSpot");
  l.finalSpot = PoseOf(At(doc, "finalSpot"), "finalSpot");

  const json& chain = At(doc, "checkpoints");
  // An empty chain must be refused here, because back() below needs at least one element.
  if (!chain.is_array() || chain.empty()) throw Bad{"checkpoints is not a list of checkpoints"};
  for (const json& c : chain) {
    Checkpoint cp{Vec2(At(c, "at"), "checkpoint at"), false};
    // Leaving out "parking" means false. At has already shown that c is an object.
    if (c.contains("parking")) {
      if (!c.at("parking").is_boolean()) throw Bad{"checkpoint parking is not true or false"};
      cp.parking = c.at("parking").get<bool>();
    }
    l.checkpoints.push_back(cp);
  }
  if (!l.checkpoints.back().parking) throw Bad{"the checkpoint chain does not end at a parking checkpoint"};

  const json& gates = At(doc, "gates");
  const json& door = At(gates, "doorCheck");
  l.doorCheckAt = Vec2(At(door, "at"), "doorCheck at");
  l.doorCheckSize = Size(door, "doorCheck");

  const json& cam = At(doc, "callerCamera");
  l.callerCamera = Vec3(At(cam, "position"), "callerCamera position");
  l.callerCameraLookAt = Vec3(At(cam, "lookAt"), "callerCamera lookAt");

  const json& obstacles = At(doc, "obstacles");
  if (!obstacles.is_array()) throw Bad{"obstacles is not a list"};
  for (const json& o : obstacles) {
    Obstacle ob;
    const json& kind = At(o, "kind");
    if (!kind.is_string()) throw Bad{"obstacle kind is not text"};
    ob.kind = kind.get<std::string>();
    ob.at = Vec2(At(o, "at"), "obstacle at");
    ob.yaw = Num(At(o, "yaw"), "obstacle yaw");
    ob.size = Size(o, "obstacle");
    l.obstacles.push_back(std::move(ob));
  }
  return l;
}

}  // namespace

// The error text is written only on failure. Parsing with exceptions switched off yields a
// discarded value for malformed text, while faults in the content arrive as Bad or as the
// library's own exception.
std::optional<LevelLayout> ParseLevelLayout(std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  try {
    return Parse(doc);
  } catch (const Bad& b) {
    error = b.what;
  } catch (const json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

// Pads the number to two digits: level 7 gives level07.json. The buffer has room for the longest
// int.
std::filesystem::path LevelLayoutPath(const std::filesystem::path& assetsDir, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return assetsDir / "levels" / name;
}

std::vector<LevelLayout> ReadLevelLayouts(const std::filesystem::path& assetsDir, int count,
                                          std::vector<std::string>& errors) {
  std::vector<LevelLayout> levels;
  for (int k = 1; k <= count; ++k) {
    const std::filesystem::path path = LevelLayoutPath(assetsDir, k);
    std::string error;
    std::optional<std::string> text = engine::ReadFileLimited(path, error);
    if (!text) {
      errors.push_back("cannot read the level layout " + path.string() + ": it " + error);
      // Carries on after a failure so that one run reports all the broken files.
      continue;
    }
    if (auto level = ParseLevelLayout(*text, error)) {
      levels.push_back(std::move(*level));
    } else {
      errors.push_back("bad level layout " + path.string() + ": " + error);
    }
  }
  // The test covers the whole list, so pass in an empty one: a line left from earlier would also
  // discard the levels.
  if (!errors.empty()) levels.clear();
  return levels;
}

std::filesystem::path BuiltAssetsDir() {
#ifdef TT_ASSETS_DIR
  return TT_ASSETS_DIR;
#else
  // A relative path, resolved against the working directory of the process.
  return "assets";
#endif
}

}  // namespace scenes::mission
