// Pointer routing: what the finger hits, and when a button is clicked.

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/input/Input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;

using Raycast = UiTest;

// Below covers x 540..740, Above 590..790 and Inner 615..665, so (640, 360) lies in all three and
// only the draw order decides, while (560, 360) lies in Below alone.
TEST_F(Raycast, PicksTheTopmostElementInDrawOrder) {
  GameObject& canvas = MakeCanvas();
  GameObject& below = MakeImage("Below", canvas, {.5f, .5f}, {0, 0}, {200, 200});
  GameObject& above = MakeImage("Above", canvas, {.5f, .5f}, {50, 0}, {200, 200});
  GameObject& inner = MakeImage("Inner", below, {.5f, .5f}, {0, 0}, {50, 50});
  ui().Layout();
  EXPECT_EQ(ui().Raycast({640, 360}), &above) << "a later sibling draws over an earlier one and its children";
  EXPECT_EQ(ui().Raycast({560, 360}), &below);
  EXPECT_EQ(ui().Raycast({100, 100}), nullptr);

  // No layout pass follows: the new sibling order has to count in the very next raycast. Below now
  // comes after Above and brings its child Inner with it.
  below.transform().SetAsLastSibling();
  EXPECT_EQ(ui().Raycast({640, 360}), &inner) << "a child draws over its parent";

  // Both canvases are created after the first one, so a result that went by creation order would
  // fail. Far covers (560, 360) too, yet Below is still hit there because its canvas has order 0
  // against -1.
  GameObject& overlay = MakeCanvas("Overlay", 5);
  GameObject& back = MakeCanvas("Back", -1);
  MakeImage("Far", back, {.5f, .5f}, {0, 0}, {400, 400});
  GameObject& top = MakeImage("Top", overlay, {.5f, .5f}, {0, 0}, {20, 20});
  ui().Layout();
  EXPECT_EQ(ui().Raycast({640, 360}), &top) << "a canvas of a higher sorting order is on top";
  EXPECT_EQ(ui().Raycast({560, 360}), &below);
}

// Each case disables Top in one way and expects the ray to fall through to Bottom, which lies
// under the same point.
TEST_F(Raycast, SkipsWhatCannotBeHit) {
  struct Case {
    const char* name;
    void (*change)(GameObject& top);
  };
  const Case cases[] = {
      {"not a raycast target", [](GameObject& t) { t.GetComponent<Image>()->raycastTarget = false; }},
      {"inactive", [](GameObject& t) { t.SetActive(false); }},
      {"graphic disabled", [](GameObject& t) { t.GetComponent<Image>()->set_enabled(false); }},
      {"group blocks no raycasts",
       [](GameObject& t) { t.transform().parent()->gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; }},
      {"marked for destruction", [](GameObject& t) { engine::Destroy(&t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& canvas = MakeCanvas();
    GameObject& bottom = MakeImage("Bottom", canvas, {.5f, .5f}, {0, 0}, {300, 300});
    // Holder has no graphic and exists for the group case: a CanvasGroup on Top's parent covers
    // Top but not Bottom, which hangs directly from the canvas.
    GameObject& holder = scene().CreateUIObject("Holder", &canvas.transform());
    GameObject& top = MakeImage("Top", holder, {.5f, .5f}, {0, 0}, {100, 100});
    ui().Layout();
    // Without this check, a Top that could never be hit would pass every case.
    ASSERT_EQ(ui().Raycast({640, 360}), &top);
    // The raycast follows with no frame or layout between, so each change must count at once,
    // including an object that is marked for destruction but not yet removed.
    c.change(top);
    EXPECT_EQ(ui().Raycast({640, 360}), &bottom);
    // The frame carries out the destruction, so the next case starts without this canvas's
    // elements under the point.
    engine::Destroy(&canvas);
    Frames(1);
  }
}

// Only `blocksRaycasts` on an enabled group takes elements out of hit testing; `alpha` and
// `interactable` do not. Disabling the group cancels its alpha as well, so `GroupAlpha` returns to
// 1.
TEST_F(Raycast, AGroupThatStillBlocksOrIsDisabledLetsTheElementBeHit) {
  GameObject& canvas = MakeCanvas();
  GameObject& top = MakeImage("Top", canvas, {.5f, .5f}, {0, 0}, {100, 100});
  CanvasGroup& g = canvas.AddComponent<CanvasGroup>();
  g.alpha = 0.5f;
  g.interactable = false;
  ui().Layout();
  EXPECT_EQ(ui().Raycast({640, 360}), &top);
  g.blocksRaycasts = false;
  EXPECT_EQ(ui().Raycast({640, 360}), nullptr);
  g.set_enabled(false);
  EXPECT_EQ(ui().Raycast({640, 360}), &top);
  EXPECT_FLOAT_EQ(ui().GroupAlpha(top), 1.0f);
  g.set_enabled(true);
  EXPECT_FLOAT_EQ(ui().GroupAlpha(top), 0.5f);
}

// Members are initialised in declaration order before the constructor body runs, and after UiTest
// has loaded the scene, so `button` is ready when the listener is added. They are public because
// the case lambdas reach them through a `Clicks&`. The button covers x 540..740 and y 310..410.
class Clicks : public UiTest {
 public:
  Clicks() {
    button.onClick.AddListener([this] { ++clicks; });
    Frames(1);  // lay out
  }
  GameObject& canvas = MakeCanvas();
  GameObject& buttonObject = MakeImage("Button", canvas, {.5f, .5f}, {0, 0}, {200, 100});
  Button& button = buttonObject.AddComponent<Button>();
  int clicks = 0;
};

// Both ends of the touch arrive in the same frame, so a press must not need a frame of its own to
// count; the idle frames then show that the click does not repeat.
TEST_F(Clicks, ATouchThatBeginsAndEndsOnTheButtonClicksItOnce) {
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  Frames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, ATouchHeldOverFramesClicksOnRelease) {
  // Touch down and release are at different points, both inside the button, and the five frames
  // between them queue nothing: a still finger keeps the press.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {600, 350});
  Frames(1);
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(clicks, 0);
  Frames(5);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {700, 380});
  Frames(1);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, OnlyATouchThatBeginsAndEndsOnTheButtonClicks) {
  struct Case {
    const char* name;
    glm::vec2 down, up;
    int clicks;
  };
  // The press belongs to what was under the finger when it went down, so sliding onto the button
  // gives no click, and the release must be over the button too. (560, 320) and (720, 400) are
  // both just inside its edges.
  const Case cases[] = {
      {"on it", {640, 360}, {640, 360}, 1},
      {"off it", {100, 100}, {100, 100}, 0},
      {"slides off it", {640, 360}, {100, 100}, 0},
      {"slides onto it", {100, 100}, {640, 360}, 0},
      {"moves within it", {560, 320}, {720, 400}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the count starts again for each.
    clicks = 0;
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// The label covers the whole button and takes the hit but has no Button itself, so the press has
// to find its way up to the parent.
TEST_F(Clicks, ATouchOnAChildOfTheButtonClicksTheButton) {
  GameObject& label = scene().CreateUIObject("Label", &buttonObject.transform());
  Rect(label).Stretch();
  label.AddComponent<Image>();
  Frames(1);
  ASSERT_EQ(ui().Raycast({640, 360}), &label);
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, ANonInteractableButtonDoesNotInvoke) {
  struct Case {
    const char* name;
    void (*change)(Clicks& t);
  };
  const Case cases[] = {
      {"not interactable", [](Clicks& t) { t.button.interactable = false; }},
      {"disabled", [](Clicks& t) { t.button.set_enabled(false); }},
      {"under a non-interactable group", [](Clicks& t) { t.canvas.AddComponent<CanvasGroup>().interactable = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    Tap({640, 360});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.pressed());
    // Undoes every case's change, whichever was applied; the frame below lets the group's
    // destruction finish before the second tap.
    button.interactable = true;
    button.set_enabled(true);
    if (auto* g = canvas.GetComponent<CanvasGroup>()) engine::Destroy(g);
    Frames(1);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1) << "usable again";
    clicks = 0;
  }
}

TEST_F(Clicks, TheScreenIsMappedToTheCanvas) {
  ui().SetScreenSize(2560, 1440);
  Frames(1);
  // At scale 2 this is canvas (640, 360), the middle of the button.
  Tap({1280, 720});
  EXPECT_EQ(clicks, 1);
  Tap({640, 360});  // canvas (320, 180): off the button
  EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, ADestroyedButtonUnderAHeldFingerIsForgotten) {
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {640, 360});
  Frames(1);
  // Taken before the destruction so that the test can prove the object is gone; `buttonObject` and
  // `button` must not be used after the next frame.
  engine::Ref<GameObject> ref(buttonObject);
  engine::Destroy(&buttonObject);
  Frames(1);
  ASSERT_FALSE(ref);
  // The finger is still down although its target no longer exists: neither the move nor the
  // release may reach the old button.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {650, 360});
  Frames(1);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {650, 360});
  Frames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Clicks, TwoFingersPressIndependently) {
  GameObject& other = MakeImage("Other", canvas, {0, 0}, {100, 100}, {100, 100});
  int otherClicks = 0;
  other.AddComponent<Button>().onClick.AddListener([&] { ++otherClicks; });
  Frames(1);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {640, 360}, 0);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {100, 100}, 1);
  Frames(1);
  // Finger 1 lifts first, so its release must click Other alone and leave finger 0's press on the
  // first button standing.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {100, 100}, 1);
  Frames(1);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button.pressed());
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {640, 360}, 0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
