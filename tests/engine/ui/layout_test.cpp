// The layout pass: anchors, pivot, anchored position, size, stretch, and scale about the pivot.

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Checks each side separately, so a failure shows which one is off and `what` tells which
// rectangle was measured. Rectangles are given as x, y, width, height from the lower-left corner,
// with y growing upwards.
void ExpectRect(const engine::Rect& got, engine::Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

using Layout = UiTest;

TEST_F(Layout, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    float scale;
    // `rect` leaves out the element's own scale and `world` includes it, so the two differ only in
    // the rows whose scale is not 1.
    engine::Rect rect, world;
  };
  // The size on an axis is the anchor span plus `size`, and the pivot lies `pos` away from the
  // anchor, or from the middle of the span in the stretched rows. "stretched across" is 1280 - 100
  // = 1180 wide around x 640, so x = 640 - 590 = 50, and y = 360 + 10 - 25 = 345. "shrunk about
  // the top-right" keeps its pivot at (1280, 720), so its 50 x 25 starts at (1230, 695).
  const Case cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {590, 335, 100, 50}, {590, 335, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {10, 20, 100, 50}, {10, 20, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 1, {1170, 650, 100, 50}, {1170, 650, 100, 50}},
      {"pivot at the top-left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 50}, 1, {640, 310, 100, 50},
       {640, 310, 100, 50}},
      {"stretched across", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 10}, {-100, 50}, 1, {50, 345, 1180, 50},
       {50, 345, 1180, 50}},
      {"stretched both ways", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      {"scaled about a centred pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 2, {590, 335, 100, 50},
       {540, 310, 200, 100}},
      {"scaled about a corner pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 2, {10, 20, 100, 50},
       {10, 20, 200, 100}},
      {"shrunk about the top-right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, 0.5f, {1180, 670, 100, 50},
       {1230, 695, 50, 25}},
  };
  GameObject& canvas = MakeCanvas();
  // Elements of earlier cases stay on the canvas as siblings; the expected numbers depend on the
  // canvas alone, so they do not disturb later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = scene().CreateUIObject(c.name, &canvas.transform());
    RectTransform& rt = Rect(o);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    rt.set_localScale(glm::vec3(c.scale, c.scale, 1));
    ui().Layout();
    ExpectRect(rt.rect(), c.rect, "rect");
    ExpectRect(rt.worldRect(), c.world, "world rect");
  }
}

TEST_F(Layout, StretchInsetsFromEachEdge) {
  GameObject& canvas = MakeCanvas();
  GameObject& panel = scene().CreateUIObject("Panel", &canvas.transform());
  // The insets run left, bottom, right, top. Four different values would expose a swapped pair:
  // the width is 1280 - 10 - 30 = 1240 and the height 720 - 20 - 40 = 660.
  Rect(panel).Stretch(10, 20, 30, 40);
  ui().Layout();
  ExpectRect(Rect(panel).rect(), {10, 20, 1240, 660}, "rect");
}

// The parent's scale of 2 leaves the children's `rect()` unscaled and shows only in `worldRect()`,
// where it acts about the panel's pivot at (640, 360). Fill's left edge goes from 550 to 640 - 90
// * 2 = 460.
TEST_F(Layout, ChildrenFollowTheirParentsRectangleAndScale) {
  GameObject& canvas = MakeCanvas();
  GameObject& panel = MakeImage("Panel", canvas, {.5f, .5f}, {0, 0}, {200, 100});
  Rect(panel).set_localScale(glm::vec3(2, 2, 1));
  GameObject& corner = scene().CreateUIObject("Corner", &panel.transform());
  // Pins the child's lower-left corner to the panel's, so both must share the corner (440, 260) on
  // screen.
  Rect(corner).anchorMin = Rect(corner).anchorMax = Rect(corner).pivot = glm::vec2(0);
  Rect(corner).sizeDelta = {50, 50};
  GameObject& fill = scene().CreateUIObject("Fill", &panel.transform());
  Rect(fill).Stretch(10, 10, 10, 10);
  ui().Layout();

  ExpectRect(Rect(panel).worldRect(), {440, 260, 400, 200}, "panel");
  ExpectRect(Rect(corner).rect(), {540, 310, 50, 50}, "corner rect");
  ExpectRect(Rect(corner).worldRect(), {440, 260, 100, 100}, "corner on screen");
  ExpectRect(Rect(fill).rect(), {550, 320, 180, 80}, "fill rect");
  ExpectRect(Rect(fill).worldRect(), {460, 280, 360, 160}, "fill on screen");
}

TEST_F(Layout, TheCanvasKeeps720UnitsOfHeightAndFollowsTheScreensWidth) {
  GameObject& canvas = MakeCanvas();
  GameObject& right = MakeImage("Right", canvas, {1, 0.5f}, {-50, 0}, {100, 100});
  ui().SetScreenSize(2560, 1440);
  ui().Layout();
  // The scale is the screen's height over 720, here 1440 / 720; screen points are divided by it to
  // reach the canvas and multiplied by it on the way back.
  EXPECT_FLOAT_EQ(ui().canvasScale(), 2.0f);
  ExpectRect(Rect(right).worldRect(), {1180, 310, 100, 100}, "same layout at twice the pixels");
  EXPECT_EQ(ui().ScreenToCanvas({2560, 1440}), glm::vec2(1280, 720));
  EXPECT_EQ(ui().CanvasToScreen({640, 360}), glm::vec2(1280, 720));

  ui().SetScreenSize(1440, 720);  // a wider screen: more canvas width
  ui().Layout();
  ExpectRect(Rect(canvas).rect(), {0, 0, 1440, 720}, "canvas");
  // The centre stays 50 units left of the right edge: 1440 - 50 = 1390, less half the width of 100
  // gives 1340.
  ExpectRect(Rect(right).worldRect(), {1340, 310, 100, 100}, "right-anchored stays at the right edge");
}

// Does not call `Layout()` itself: an engine frame has to run the pass, both for a new element and
// after a field has changed.
TEST_F(Layout, RunsEveryFrame) {
  GameObject& canvas = MakeCanvas();
  GameObject& box = MakeImage("Box", canvas, {0, 0}, {50, 50}, {100, 100});
  Frames(1);
  ExpectRect(Rect(box).rect(), {0, 0, 100, 100}, "first frame");
  Rect(box).anchoredPosition = {150, 50};
  Frames(1);
  ExpectRect(Rect(box).rect(), {100, 0, 100, 100}, "after moving");
}

}  // namespace
}  // namespace uitest
