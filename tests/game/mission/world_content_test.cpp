// The mission's world as built: its props are merged shapes that carry no colliders, so that
// what a truck can hit in level 1 is the level's own geometry; the caller waves; the
// broken-down car has glass, lights and rims; merged shapes are deterministic and face out.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/PhysicsComponents.h"
#include "engine/core/RenderComponents.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "scenes/mission/WorldKit.h"
#include "scenes/mission/WorldKitShapes.h"
#include "tests/game/mission/MissionFixture.h"

namespace game::mission_test {
namespace {

using scenes::mission::ShapeBatch;
namespace colors = scenes::mission::colors;

void Walk(engine::Transform& t, const std::function<void(engine::GameObject&)>& fn) {
  fn(t.gameObject());
  for (engine::Transform* child : t.children()) Walk(*child, fn);
}

std::string PathOf(const engine::Transform& t) {
  return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name : t.gameObject().name;
}

/// Every collider of the loaded scenes that is live in the hierarchy: its path, tag, place and
/// size, one a line, sorted.
std::vector<std::string> LiveColliders(engine::Engine& e) {
  std::vector<std::string> lines;
  for (engine::Scene* s : e.scenes().loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      if (o.IsDestroyed() || !o.activeInHierarchy()) return;
      for (auto* c : o.GetComponents<engine::Collider>()) {
        const glm::vec3 p = o.transform().position(), k = o.transform().lossyScale();
        char buf[160];
        std::snprintf(buf, sizeof buf, " %s %.2f %.2f %.2f / %.2f %.2f %.2f%s", o.tag.c_str(), p.x, p.y, p.z, k.x, k.y,
                      k.z, c->isTrigger() ? " trigger" : "");
        lines.push_back(PathOf(o.transform()) + buf);
      }
    });
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::uint64_t Fnv(const std::vector<std::string>& lines) {
  std::uint64_t h = 1469598103934665603ull;
  for (const auto& l : lines) {
    for (unsigned char c : l + "\n") h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

TEST_F(MissionTest, LevelOneCollidersAreTheLevelGeometryOnly) {
  Boot(1);
  Frames(1);
  const auto lines = LiveColliders(E());
  std::map<std::string, int> byTag;
  for (const auto& l : lines) ++byTag[l.substr(l.find(' ') + 1, l.find(' ', l.find(' ') + 1) - l.find(' ') - 1)];
  std::ostringstream all;
  for (const auto& l : lines) all << l << "\n";
  // The town's buildings, yard walls and gate leaves are "Hardle" with level 1's cone and
  // obstacles; the pavements, the ground, level 1's first checkpoint and gate area, and the
  // selected truck's body and rear sensor.
  EXPECT_EQ(lines.size(), 97u) << all.str();
  EXPECT_EQ(byTag["Hardle"], 75) << all.str();
  // The places and sizes of those colliders, as the level had them before it had props.
  EXPECT_EQ(Fnv(lines), 10027768004488689938ull) << all.str();

  // No merged prop carries a collider, nor anything under one.
  int props = 0;
  for (engine::Scene* s : E().scenes().loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      auto* r = o.GetComponent<engine::MeshRenderer>();
      if (!r || !r->shape) return;
      ++props;
      Walk(o.transform(), [&](engine::GameObject& under) {
        EXPECT_EQ(under.GetComponent<engine::Collider>(), nullptr) << PathOf(under.transform());
      });
    });
  }
  EXPECT_GT(props, 50);
}

TEST_F(MissionTest, TheCallerWavesBesideTheCar) {
  Boot(1);
  Frames(1);
  engine::Transform* arm = g().levels[0]->transform().Find("Caller")->Find("Person")->Find("WavingArm");
  ASSERT_NE(arm, nullptr);
  std::set<int> angles;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // The hand (0.6 m down the arm) stays above the shoulder while the arm swings.
    const glm::vec3 hand = arm->TransformPoint({0, -0.6f, 0});
    EXPECT_GT(hand.y, arm->position().y + 0.3f);
    angles.insert(static_cast<int>(std::lround(arm->localEulerAngles().z)));
  }
  EXPECT_GT(angles.size(), 10u);
}

TEST_F(MissionTest, BrokenDownCarsHaveGlassLightsAndRims) {
  Boot(1);
  Frames(1);
  for (std::size_t i = 0; i < 3; ++i) {
    engine::GameObject& car = *g().ConnectVehiclesObj[i];
    std::set<std::vector<float>> paints;
    Walk(car.transform(), [&](engine::GameObject& o) {
      if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->shape) {
        paints.insert({r->color.r, r->color.g, r->color.b});
      }
    });
    for (glm::vec4 c : {colors::kGlass, colors::kHeadlight, colors::kTailLight, colors::kRim, colors::kTyre}) {
      EXPECT_TRUE(paints.count({c.r, c.g, c.b})) << car.name << " lacks a part of colour " << c.r << " " << c.g;
    }
  }
}

TEST_F(MissionTest, TheWorldKeepsAModestTriangleCount) {
  Boot(1);
  Frames(1);
  std::size_t triangles = 0;
  for (engine::Scene* s : E().scenes().loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (auto* r = o.GetComponent<engine::MeshRenderer>(); r && r->shape) triangles += r->shape->indices.size() / 3;
    });
  }
  EXPECT_GT(triangles, 10000u);
  EXPECT_LT(triangles, 200000u);
}

TEST(ShapeBatch, BoxFacesOutwardWithUvsInMetres) {
  ShapeBatch b;
  b.Box(colors::kSteel, {1, 2, 3}, {4, 2, 6}, {0, 30, 0});
  const engine::MeshShape* s = b.ShapeOf(colors::kSteel);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->indices.size(), 36u);
  const glm::vec3 centre{1, 2, 3};
  for (std::size_t i = 0; i < s->indices.size(); i += 3) {
    const auto& a = s->vertices[s->indices[i]];
    const auto& v1 = s->vertices[s->indices[i + 1]];
    const auto& v2 = s->vertices[s->indices[i + 2]];
    const glm::vec3 face = glm::cross(v1.position - a.position, v2.position - a.position);
    EXPECT_GT(glm::dot(face, a.normal), 0.0f);
    EXPECT_GT(glm::dot(a.normal, a.position - centre), 0.0f);
  }
  // Across each face the coordinates span the face's size in metres.
  float widest = 0.0f;
  for (std::size_t f = 0; f < 6; ++f) {
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t k = 0; k < 4; ++k) {
      lo = std::min(lo, s->vertices[f * 4 + k].uv.x);
      hi = std::max(hi, s->vertices[f * 4 + k].uv.x);
    }
    widest = std::max(widest, hi - lo);
  }
  EXPECT_NEAR(widest, 6.0f, 1e-4f);
}

TEST_F(MissionTest, ShapeBatchSplitsByCellAndBuildsTheSameEachTime) {
  Boot(1);
  auto build = [](engine::Scene& scene) {
    ShapeBatch b(100.0f);
    b.Box(colors::kSteel, {10, 0, 10}, {1, 1, 1});
    b.Cylinder(colors::kSteel, {160, 0, 20}, 0.5f, 2.0f, 6);
    b.Sphere(colors::kLeaves, {20, 3, 30}, {1, 1, 1});
    b.Flat(colors::kMarking, {-30, 0.05f, 20}, {0.2f, 3.0f}, 45);
    return b.Emit(scene, nullptr, "Props");
  };
  engine::Scene one(E(), "one"), two(E(), "two");
  const auto a = build(one), b = build(two);
  ASSERT_EQ(a.size(), 4u);  // steel in two cells, leaves, the mark in its own cell
  ASSERT_EQ(b.size(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& sa = *a[i]->GetComponent<engine::MeshRenderer>()->shape;
    const auto& sb = *b[i]->GetComponent<engine::MeshRenderer>()->shape;
    ASSERT_EQ(sa.vertices.size(), sb.vertices.size());
    EXPECT_EQ(sa.indices, sb.indices);
    for (std::size_t k = 0; k < sa.vertices.size(); ++k) EXPECT_EQ(sa.vertices[k].position, sb.vertices[k].position);
    // Each object stands at its cell's centre and its shape lies within its radius of it.
    const glm::vec3 at = a[i]->transform().localPosition();
    EXPECT_EQ(std::fmod(at.x + 1000.0f, 100.0f), 50.0f);
    for (const auto& v : sa.vertices) EXPECT_LE(glm::length(v.position), sa.boundingRadius + 1e-4f);
    EXPECT_LT(sa.boundingRadius, 60.0f);
  }
}

}  // namespace
}  // namespace game::mission_test
