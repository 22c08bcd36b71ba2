// What the world renderer collects of shapes built in code: the shape rides with its item, its
// bounding radius scales with the object, and a renderer with a cull distance is left out once
// its nearest point lies beyond it.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/RenderComponents.h"
#include "engine/render/WorldScene.h"
#include "tests/support/engine_fixture.h"

namespace render {
namespace {

class WorldSceneTest : public enginetest::EngineTest {
 protected:
  WorldSceneTest() {
    engine::GameObject& cam = Make("Camera");
    cam.AddComponent<engine::Camera>();
    shape->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    shape->indices = {0, 1, 2};
    shape->boundingRadius = 1.0f;
  }

  engine::MeshRenderer& Prop(const char* name, glm::vec3 at, float scale, float cullDistance) {
    engine::GameObject& o = Make(name);
    o.transform().set_localPosition(at);
    o.transform().set_localScale(glm::vec3(scale));
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = shape;
    r.cullDistance = cullDistance;
    return r;
  }

  std::shared_ptr<engine::MeshShape> shape = std::make_shared<engine::MeshShape>();
};

TEST_F(WorldSceneTest, ShapesCarryTheirRadiusAndFarOnesAreCulled) {
  Prop("Near", {0, 0, 50}, 2.0f, 100.0f);
  Prop("Edge", {0, 0, 104}, 5.0f, 100.0f);  // its nearest point at 99 m
  Prop("Far", {0, 0, 120}, 5.0f, 100.0f);
  Prop("Always", {0, 0, 500}, 1.0f, 0.0f);
  const WorldView w = CollectWorld(engine.scenes(), 16.0f / 9.0f, 1000.0f);
  ASSERT_EQ(w.items.size(), 3u);
  EXPECT_EQ(w.items[0].shape, shape);
  EXPECT_FLOAT_EQ(w.items[0].radius, 2.0f);
  EXPECT_FLOAT_EQ(w.items[1].radius, 5.0f);
  EXPECT_FLOAT_EQ(w.items[2].centre.z, 500.0f);
}

}  // namespace
}  // namespace render
