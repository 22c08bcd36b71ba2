// The garage's trucks differ: each has its own name on the plate under the title, which follows
// the arrows, and a body of its own.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/RenderComponents.h"
#include "engine/core/Transform.h"
#include "game/garage/TruckNamePlate.h"
#include "game/garage/carSelectionScript.h"
#include "tests/support/MenusFixture.h"

namespace game::menus_test {
namespace {

/// The vertices of the merged shapes under `t`.
std::size_t ShapeVertices(engine::Transform& t) {
  std::size_t n = 0;
  for (auto* r : t.gameObject().GetComponents<engine::MeshRenderer>()) {
    if (r->shape) n += r->shape->vertices.size();
  }
  for (engine::Transform* child : t.children()) n += ShapeVertices(*child);
  return n;
}

TEST_F(AppTest, NamePlateFollowsTheTruckOnShow) {
  Boot("VehicleSelection");
  Frames(1);
  auto& g = Get<carSelectionScript>();
  auto& plate = Get<TruckNamePlate>();
  ASSERT_EQ(plate.names.size(), 5u);
  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plate.text->text, plate.names[static_cast<std::size_t>(i)]) << "truck " << i;
    EXPECT_FALSE(plate.text->text.empty());
    seen.insert(plate.text->text);
    g.RightButtonClicked();
    Frames(1);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(plate.text->text, plate.names[0]);  // round to the first again
  g.LeftButtonClicked();
  Frames(1);
  EXPECT_EQ(plate.text->text, plate.names[4]);
}

TEST_F(AppTest, EveryTruckHasABodyOfItsOwn) {
  Boot("VehicleSelection");
  Frames(1);
  auto& g = Get<carSelectionScript>();
  std::set<std::size_t> sizes;
  for (const auto& truck : g.carList) {
    const std::size_t vertices = ShapeVertices(truck->transform());
    EXPECT_GT(vertices, 0u) << truck->name;
    sizes.insert(vertices);
  }
  EXPECT_EQ(sizes.size(), 5u);
}

}  // namespace
}  // namespace game::menus_test
