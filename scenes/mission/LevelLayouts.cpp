#include "scenes/mission/LevelLayouts.h"

#include <cmath>

#include <glm/trigonometric.hpp>

namespace scenes::mission {

const std::vector<LevelLayout>& LevelLayouts() {
  // clang-format off
  static const std::vector<LevelLayout> levels = {
      // level: start, car, the car on its street, route to the car, route to the yard, bay
      /* 1 */ {{{0, -190}, 0}, "YellowCompact", {{0, -60}, 0},
               {{0, -120}}, {{0, 0}, {0, 100}}, 2},
      /* 2 */ {{{0, -190}, 0}, "WhiteSedan", {{100, -50}, 0},
               {{0, -100}, {100, -100}}, {{100, 100}, {0, 100}}, 3},
      /* 3 */ {{{-100, -190}, 0}, "RedHybrid", {{-200, -20}, 0},
               {{-100, -100}, {-200, -100}}, {{-200, 100}, {0, 100}}, 4},
      /* 4 */ {{{100, -190}, 0}, "YellowCompact", {{150, 0}, 90},
               {{100, 0}}, {{200, 0}, {200, 200}}, 0},
      /* 5 */ {{{0, -190}, 0}, "WhiteSedan", {{-50, 100}, 270},
               {{0, 100}}, {{-100, 100}, {-100, 200}}, 1},
      /* 6 */ {{{-190, -100}, 90}, "RedHybrid", {{-100, -150}, 180},
               {{-100, -100}}, {{-100, -200}, {0, -200}}, 2},
      /* 7 */ {{{200, -190}, 0}, "YellowCompact", {{200, 50}, 0},
               {{200, 0}}, {{200, 200}}, 3},
      /* 8 */ {{{0, -190}, 0}, "WhiteSedan", {{-150, -100}, 270},
               {{0, -100}}, {{-200, -100}, {-200, 200}}, 4},
      /* 9 */ {{{-100, -190}, 0}, "RedHybrid", {{-50, 0}, 90},
               {{-100, 0}}, {{0, 0}}, 0},
      /* 10 */ {{{100, -190}, 0}, "YellowCompact", {{100, 150}, 0},
                {{100, 100}}, {{100, 200}}, 1},
      /* 11 */ {{{0, -190}, 0}, "WhiteSedan", {{150, -100}, 90},
                {{0, -100}}, {{200, -100}, {200, 100}, {100, 100}, {100, 200}}, 2},
      /* 12 */ {{{-190, 0}, 90}, "RedHybrid", {{-100, 50}, 0},
                {{-100, 0}}, {{-100, 200}}, 3},
      /* 13 */ {{{190, 100}, 270}, "YellowCompact", {{100, -50}, 180},
                {{100, 100}}, {{100, -100}, {0, -100}}, 4},
      /* 14 */ {{{0, -190}, 0}, "WhiteSedan", {{-200, 150}, 0},
                {{0, -100}, {-200, -100}}, {{-200, 200}}, 0},
      /* 15 */ {{{-200, -190}, 0}, "RedHybrid", {{150, 200}, 270},
                {{-200, -100}, {200, -100}, {200, 200}}, {{100, 200}}, 1},
      /* 16 */ {{{100, -190}, 0}, "YellowCompact", {{-150, 100}, 270},
                {{100, 100}}, {{-200, 100}, {-200, 200}}, 2},
      /* 17 */ {{{0, -190}, 0}, "WhiteSedan", {{200, -150}, 180},
                {{0, -100}, {200, -100}}, {{200, -200}, {100, -200}, {100, 200}}, 3},
      /* 18 */ {{{-100, -190}, 0}, "RedHybrid", {{0, -50}, 0},
                {{-100, -100}, {0, -100}}, {{0, 100}}, 4},
      /* 19 */ {{{190, -200}, 270}, "YellowCompact", {{-200, -50}, 0},
                {{-200, -200}}, {{-200, 0}, {0, 0}}, 0},
      /* 20 */ {{{0, -190}, 0}, "WhiteSedan", {{150, 100}, 90},
                {{0, 100}}, {{200, 100}, {200, 200}}, 1},
  };
  // clang-format on
  return levels;
}

glm::vec2 Facing(float yaw) {
  const float r = glm::radians(yaw);
  return {std::sin(r), std::cos(r)};
}

glm::vec2 RightOf(float yaw) {
  const float r = glm::radians(yaw);
  return {std::cos(r), -std::sin(r)};
}

Pose CarPose(const LevelLayout& level) {
  return {level.carOnRoad.at + RightOf(level.carOnRoad.yaw) * kLaneOffset, level.carOnRoad.yaw};
}

Pose FirstSpot(const LevelLayout& level) {
  const Pose car = CarPose(level);
  return {car.at + Facing(car.yaw) * kSpotAhead, car.yaw};
}

glm::vec2 CallerSpot(const LevelLayout& level) {
  const Pose car = CarPose(level);
  return car.at + RightOf(car.yaw) * 3.5f - Facing(car.yaw) * 1.0f;
}

Pose BayPose(int bay) {
  const float step = 2.0f * (kYardHalfWidth - 14.0f) / static_cast<float>(kBays - 1);
  return {{-(kYardHalfWidth - 14.0f) + step * static_cast<float>(bay), kBayZ}, 0.0f};
}

std::vector<Checkpoint> Chain(const LevelLayout& level) {
  std::vector<Checkpoint> chain;
  for (glm::vec2 p : level.toCar) chain.push_back({p, false});
  chain.push_back({FirstSpot(level).at, true});
  for (glm::vec2 p : level.toYard) chain.push_back({p, false});
  chain.push_back({kYardStreet, false});
  chain.push_back({kYardGateway, false});
  chain.push_back({BayPose(level.bay).at, true});
  return chain;
}

}  // namespace scenes::mission
