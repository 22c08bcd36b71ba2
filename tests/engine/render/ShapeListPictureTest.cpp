// A ShapeList's lines, triangles and dots as the window draws them.

#include "engine/ui/ShapeList.h"
#include "tests/engine/render/WindowFixture.h"

namespace render::testing {
namespace {

using ShapeListPictureTest = WindowFixture;

TEST_F(ShapeListPictureTest, ShapesAreDrawnWhereTheirPointsLieInTheElement) {
  const engine::Rect r{440, 160, 400, 400};
  const glm::vec4 red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1}, blue{0.2f, 0.3f, 0.95f, 1};
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    AddBackdrop(s, canvas.transform(), {0, 0, 0, 1});
    engine::GameObject& o = s.CreateUIObject("Drawing", &canvas.transform());
    Rect(o).Place({0, 0}, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, {r.width, r.height});
    auto& shapes = o.AddComponent<engine::ShapeList>();
    shapes.AddLine({0.1f, 0.1f}, {0.9f, 0.9f}, 12.0f, red);
    shapes.AddTriangle({0.6f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.4f}, green);
    shapes.AddDot({0.2f, 0.8f}, 30.0f, blue, 15.0f);
    shapes.AddRect({0.05f, 0.45f}, {0.25f, 0.55f}, blue);
  });
  Picture p = Capture();
  auto at = [&](float fx, float fy) { return p.AtCanvas({r.x + r.width * fx, r.y + r.height * fy}); };
  // The diagonal line, along its length and across it.
  for (float f : {0.2f, 0.5f, 0.8f}) EXPECT_TRUE(Near(at(f, f), glm::vec3(red))) << "on the line at " << f;
  EXPECT_TRUE(Near(at(0.55f, 0.45f), glm::vec3(0.0f))) << "beside the line";
  EXPECT_TRUE(Near(at(0.97f, 0.97f), glm::vec3(0.0f))) << "past the line's end";
  // The triangle: its inside, and the point beyond its slanted edge.
  EXPECT_TRUE(Near(at(0.8f, 0.2f), glm::vec3(green)));
  EXPECT_TRUE(Near(at(0.65f, 0.35f), glm::vec3(0.0f)));
  // The round dot keeps its size in canvas units; its corner square is empty.
  EXPECT_TRUE(Near(at(0.2f, 0.8f), glm::vec3(blue)));
  EXPECT_TRUE(Near(at(0.2f + 13.0f / 400.0f, 0.8f + 13.0f / 400.0f), glm::vec3(0.0f)));
  EXPECT_TRUE(Near(at(0.2f + 24.0f / 400.0f, 0.8f), glm::vec3(0.0f)));
  // The rectangle spans its two corners.
  EXPECT_TRUE(Near(at(0.07f, 0.47f), glm::vec3(blue)));
  EXPECT_TRUE(Near(at(0.23f, 0.53f), glm::vec3(blue)));
  EXPECT_TRUE(Near(at(0.15f, 0.6f), glm::vec3(0.0f)));
}

}  // namespace
}  // namespace render::testing
