// Widgets: slider values and pointer, scrollbar, event triggers, and the toast layer.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/input/Input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::EventTrigger;
using engine::GameObject;
using engine::Slider;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Widgets = UiTest;

// A value is clamped and rounded first and then compared with the current one, and listeners hear
// only a difference.
TEST_F(Widgets, SliderNotifiesOnlyOnARealChangeAndClampsAndRounds) {
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    std::vector<float> set;
    std::vector<float> notified;
    float final;
  };
  // In "clamped", 2 becomes 1 and is reported, 3 becomes 1 again and is not, -1 becomes 0 and is
  // reported, -4 is not. In "whole numbers", 2.6 and 3.4 both round to 3, so 3 is heard once, and
  // 7.5 goes up to 8. "reversed range" starts at 10, where 12 is clamped back to 10 in silence.
  const Case cases[] = {
      {"plain", 0, 1, false, {0.5f, 0.5f, 0.75f}, {0.5f, 0.75f}, 0.75f},
      {"clamped", 0, 1, false, {2, 3, -1, -4}, {1, 0}, 0},
      {"whole numbers", 0, 10, true, {2.4f, 2.6f, 3.4f, 7.5f}, {2, 3, 8}, 8},
      {"unchanged after clamping", 5, 10, false, {5, 1}, {}, 5},
      {"reversed range", 10, 0, false, {12, 4}, {4}, 4},
  };
  GameObject& canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slider& s = scene().CreateUIObject(c.name, &canvas.transform()).AddComponent<Slider>();
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    // Gives every case a known starting value. It comes after the range is set, because the value
    // is clamped to it, and before the listener is added.
    s.SetValueWithoutNotify(c.min);
    std::vector<float> got;
    s.onValueChanged.AddListener([&](float v) { got.push_back(v); });
    for (float v : c.set) s.set_value(v);
    EXPECT_EQ(got, c.notified);
    EXPECT_EQ(s.value(), c.final);
  }
}

TEST_F(Widgets, SetValueWithoutNotifyStaysQuiet) {
  Slider& s = MakeImage("S", MakeCanvas(), {.5f, .5f}, {0, 0}, {100, 20}).AddComponent<Slider>();
  int calls = 0;
  s.onValueChanged.AddListener([&](float) { ++calls; });
  s.SetValueWithoutNotify(0.3f);
  EXPECT_FLOAT_EQ(s.value(), 0.3f);
  // The quiet setter still clamps: with the range left as created, 7 ends at 1.
  s.SetValueWithoutNotify(7);
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
}

// Records each value the slider reports while touches move it. The range of 0 to 100 makes values
// read as percentages of the knob's travel, and the frame in the constructor lays the track out
// before the first touch.
class SliderPointer : public UiTest {
 protected:
  SliderPointer() {
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.onValueChanged.AddListener([this](float v) { values.push_back(v); });
    Frames(1);
  }
  GameObject& canvas = MakeCanvas();
  // x 440..840; the knob (40 across) runs with its centre from 460 to 820.
  GameObject& object = MakeImage("Slider", canvas, {.5f, .5f}, {0, 0}, {400, 40});
  Slider& slider = object.AddComponent<Slider>();
  std::vector<float> values;
};

TEST_F(SliderPointer, PressingAndDraggingSetsTheValueAlongTheTrack) {
  // The value is the finger's share of the knob centre's travel, not of the whole track: (550 -
  // 460) / 360 = 0.25, and below (730 - 460) / 360 = 0.75.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {550, 360});
  Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 25);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {730, 360});
  Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 75);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {2000, 300});  // beyond the end, off the track
  Frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 100);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {2000, 300});
  Frames(1);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {440, 360});  // no finger down: nothing
  Frames(1);
  // Three entries show that the release reports nothing and that a move with no finger down is
  // ignored.
  EXPECT_THAT(values, ElementsAre(25, 75, 100));
  EXPECT_FALSE(slider.pressed());
}

// A slider draws itself from its value: with no graphic of its own (a bare node in a dialogue)
// it still takes the finger, over the panel behind it.
TEST_F(SliderPointer, ASliderWithoutAGraphicTakesTheFingerOverThePanelBehindIt) {
  GameObject& panel = MakeImage("Panel", canvas, {.5f, .5f}, {0, 0}, {800, 400});
  // Gets no Image, unlike the elements made by `MakeImage`, so only the Slider itself can take the
  // touch at (730, 260), which the panel also covers.
  GameObject& bare = scene().CreateUIObject("Bare", &panel.transform());
  Rect(bare).Place({.5f, .5f}, {0, -100}, {400, 40});  // x 440..840, y 240..280
  // Keeps the range it is created with, so the values below are plain fractions of the travel from
  // 460 to 820.
  Slider& s = bare.AddComponent<Slider>();
  Frames(1);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {730, 260});
  Frames(1);
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  EXPECT_TRUE(s.pressed());
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {550, 290});  // a drag may leave the rectangle
  Frames(1);
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {550, 290});
  Frames(1);
  EXPECT_FALSE(s.pressed());
}

// The handle is drawn where the finger put it, on a slider and on a lever, also while the
// element is scaled (a press animation).
TEST_F(SliderPointer, TheHandleLandsUnderTheFinger) {
  GameObject& lever = MakeImage("Lever", canvas, {.5f, .5f}, {-400, 0}, {120, 380});  // x 180..300, y 170..550
  Slider& l = lever.AddComponent<Slider>();
  l.direction = Slider::Direction::BottomToTop;
  // Shrinks the lever to x 186..294 and y 189..531 on screen; both lever touches lie inside that.
  Rect(lever).set_localScale({0.9f, 0.9f, 1.0f});
  Frames(1);
  struct Case {
    Slider* slider;
    glm::vec2 at;
  };
  // Every point is away from the track's ends, so a handle held back by clamping cannot be
  // mistaken for one that follows the finger.
  for (Case c : {Case{&slider, {600, 360}}, Case{&slider, {800, 360}}, Case{&l, {240, 300}}, Case{&l, {240, 480}}}) {
    engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, c.at);
    engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, c.at);
    Frames(1);
    const auto& rt = static_cast<engine::RectTransform&>(c.slider->transform());
    // Screen size of one unit of the element: 342 / 380 = 0.9 for the scaled lever and 1 for the
    // slider. The handle's geometry needs it because the rectangle passed along is already scaled.
    const float unit = rt.worldRect().height / rt.rect().height;
    const glm::vec2 centre = c.slider->GeometryIn(rt.worldRect(), unit, c.slider->normalizedValue()).handle.center();
    // The handle follows the finger only along the slider's direction, so x is compared for the
    // slider and y for the lever.
    const bool across = c.slider->direction == Slider::Direction::LeftToRight;
    EXPECT_NEAR(across ? centre.x : centre.y, across ? c.at.x : c.at.y, 0.01f) << c.slider->gameObject().name;
  }
}

TEST_F(SliderPointer, ANonInteractableSliderIgnoresTheFinger) {
  slider.interactable = false;
  // Both points are on the track and would give different values, so an empty list rules out the
  // press as well as the drag.
  Tap({540, 360}, {740, 360});
  EXPECT_THAT(values, IsEmpty());
}

TEST_F(SliderPointer, AnEventTriggerOnTheSliderHearsTheRelease) {
  EventTrigger& trigger = object.AddComponent<EventTrigger>();
  int downs = 0, ups = 0;
  // Outside the slider's range, so a release that was never heard cannot pass for a value.
  float valueAtRelease = -1;
  trigger.onPointerDown.AddListener([&] { ++downs; });
  trigger.onPointerUp.AddListener([&] {
    ++ups;
    valueAtRelease = slider.value();
  });
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Began, {550, 360});
  Frames(1);
  // Move and release fall in the same frame: the drag must reach the slider before the trigger's
  // listener runs, which then reads (640 - 460) / 360 = 0.5 of 100.
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Moved, {640, 360});
  engine::Input::Of(engine).QueueTouch(engine::TouchPhase::Ended, {640, 360});
  Frames(1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_FLOAT_EQ(valueAtRelease, 50);
  EXPECT_THAT(values, ElementsAre(25, 50)) << "the slider still gets the press and the drag";
  EXPECT_FALSE(slider.pressed());
}

TEST_F(Widgets, ScrollbarClampsAndNotifiesOnChange) {
  auto& bar = MakeImage("Bar", MakeCanvas(), {.5f, .5f}, {0, 0}, {20, 300}).AddComponent<engine::Scrollbar>();
  std::vector<float> got;
  bar.onValueChanged.AddListener([&](float v) { got.push_back(v); });
  // The second 0.5 changes nothing, 2 is clamped to 1, so the 1 after it is no change either, and
  // -3 ends at 0.
  for (float v : {0.5f, 0.5f, 2.0f, 1.0f, -3.0f}) bar.set_value(v);
  EXPECT_THAT(got, ElementsAre(0.5f, 1.0f, 0.0f));
}

// The flag picks the longer time. Both toasts are visible together and each runs out by its own
// time, not one after the other.
TEST_F(Widgets, ToastsShowForTwoOrThreeAndAHalfSecondsOfRealTime) {
  ui().ShowToast("short", false);
  ui().ShowToast("long", true);
  engine.time().set_timeScale(0);  // a paused game does not hold toasts on screen
  auto visible = [&] {
    std::vector<std::string> out;
    for (const engine::Toast* t : ui().VisibleToasts()) out.push_back(t->text);
    return out;
  };
  EXPECT_THAT(visible(), ElementsAre("short", "long"));
  // The counts stop one frame short of each limit and then one frame past it (119 and 121 frames
  // around 2 s, 209 and 211 around 3.5 s), so rounding in the summed frame times cannot decide the
  // result.
  Frames(119);  // 1.98 s
  EXPECT_THAT(visible(), ElementsAre("short", "long"));
  Frames(2);  // 2.02 s
  EXPECT_THAT(visible(), ElementsAre("long"));
  Frames(88);  // 3.48 s
  EXPECT_THAT(visible(), ElementsAre("long"));
  Frames(2);  // 3.52 s
  EXPECT_THAT(visible(), IsEmpty());
  // Toasts that are no longer visible stay in the history.
  EXPECT_EQ(ui().toastHistory().size(), 2u);
}

}  // namespace
}  // namespace uitest
