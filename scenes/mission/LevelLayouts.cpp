/*
 * Keeps the levels in a cache that is filled on the first request, and derives map poses from
 * them. The folder comes from the running engine's setting when it is defined, otherwise from the
 * build's default. The reset hook and ForgetLevelLayouts both empty the cache, which ends the life
 * of references handed out before.
 */
#include "scenes/mission/LevelLayouts.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Platform.h"
#include "game/shell/PrefKeys.h"
#include "scenes/mission/LevelLayoutFile.h"

namespace scenes::mission {

namespace {

std::optional<std::vector<LevelLayout>>& Cache() {
  static std::optional<std::vector<LevelLayout>> levels;
  return levels;
}

[[maybe_unused]] const bool kReset = engine::RegisterStaticReset([] { Cache().reset(); });

}  // namespace

const std::vector<LevelLayout>& LevelLayouts() {
  auto& cache = Cache();
  // A failed read is cached too, as an empty list, so the files are not tried again until the
  // cache is reset.
  if (cache) return *cache;
  std::filesystem::path dir = BuiltAssetsDir();
  engine::Engine* e = engine::Engine::running() ? &engine::Engine::current() : nullptr;
  if (e && engine::Platform::Of(*e).settings && engine::Platform::Of(*e).settings->IsDefined("assetsDir")) {
    dir = engine::Platform::Of(*e).settings->Get("assetsDir");
  }
  std::vector<std::string> errors;
  cache = ReadLevelLayouts(dir, game::keys::kLevelCount, errors);
  for (const std::string& line : errors) {
    if (e) e->logger().Error(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
  }
  return *cache;
}

void ForgetLevelLayouts() { Cache().reset(); }

glm::vec2 Facing(float yaw) {
  const float r = glm::radians(yaw);
  return {std::sin(r), std::cos(r)};
}

// Yaw 0 gives (1, 0), east; yaw 90 gives (0, -1), south.
glm::vec2 RightOf(float yaw) {
  const float r = glm::radians(yaw);
  return {std::cos(r), -std::sin(r)};
}

Pose CarPose(const LevelLayout& level) { return level.carAt; }

Pose FirstSpot(const LevelLayout& level) { return level.firstSpot; }

glm::vec2 CallerSpot(const LevelLayout& level) {
  const Pose car = CarPose(level);
  return car.at + RightOf(car.yaw) * 3.5f - Facing(car.yaw) * 1.0f;
}

Pose BayPose(int bay) {
  // Spreads the bays evenly from -32 to 32: the step is 2 * 32 / 4 = 16, so bay 1 lies at x = -16.
  const float step = 2.0f * (kYardHalfWidth - 14.0f) / static_cast<float>(kBays - 1);
  return {{-(kYardHalfWidth - 14.0f) + step * static_cast<float>(bay), kBayZ}, 0.0f};
}

std::vector<Checkpoint> Chain(const LevelLayout& level) { return level.checkpoints; }

}  // namespace scenes::mission
