// Frames in steady state allocate nothing: a mission while the truck drives, reverses, works
// its crane and tows, and every menu idle and with a button held. Each case puts its scene in
// the state, runs warm-up frames (whatever a state allocates once when it starts is done by
// then), then counts the global allocations over the frames that follow, and checks that the
// state did what it says meanwhile. Fingers go down through the input's touches, as a
// player's would. The global allocation functions of this test binary are replaced by
// counting ones; they count only inside an AllocationCount.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/ToeTruckHandleControl.h"
#include "game/shell/PrefKeys.h"
#include "tests/game/mission/MissionFixture.h"
#include "tests/support/allocation_counter.h"

namespace game::mission_test {
namespace {

// The counter sees what it should see, or a count of 0 would prove nothing.
TEST(AllocationCounter, SeesPlainAndOverAlignedAllocations) {
  struct alignas(64) Wide {
    char bytes[64];
  };
  std::unique_ptr<int> plain;
  std::unique_ptr<Wide> wide;
  std::string text;
  std::size_t seen = 0;
  {
    testsupport::AllocationCount count;
    plain = std::make_unique<int>(1);
    wide = std::make_unique<Wide>();
    text = "a text too long to sit inside the string itself";
    seen = count.count();
  }
  EXPECT_EQ(seen, 3u);
  EXPECT_EQ(*plain, 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
  EXPECT_EQ(text.size(), 47u);
}

// What another thread allocates meanwhile (a background writer waking when the scheduler lets
// it) is not counted against the frames; what the counting thread allocates still is.
TEST(AllocationCounter, CountsOnlyTheThreadThatCounts) {
  std::atomic<int> stage{0};  // 1: allocate now; 2: done
  std::unique_ptr<int> other;
  std::thread writer([&] {
    while (stage.load() != 1) std::this_thread::yield();
    other = std::make_unique<int>(2);
    stage.store(2);
  });
  std::unique_ptr<int> own;
  std::size_t seen = 0;
  {
    testsupport::AllocationCount count;
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    own = std::make_unique<int>(3);
    seen = count.count();
  }
  writer.join();
  EXPECT_EQ(seen, 1u);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(*other + *own, 5);
}

class FrameAllocations;
using Step = void (*)(FrameAllocations&);

struct SteadyCase {
  const char* name;
  const char* scene;
  Step seed;       // the stored state before the scene boots; nullptr: a first run
  Step setUp;      // puts the booted scene in the state counted
  Step eachFrame;  // what the player does every frame; nullptr: nothing
  Step check;      // after the counted frames: the state did what it says
  int warmUp;      // frames before counting
  int counted;     // frames counted
};

std::ostream& operator<<(std::ostream& out, const SteadyCase& c) { return out << c.name; }

class FrameAllocations : public MissionTest, public ::testing::WithParamInterface<SteadyCase> {
 public:
  using MissionTest::E;
  using MissionTest::Frames;
  using MissionTest::selected;
  using MissionTest::StartDriving;

  engine::GameObject& Named(const char* name) {
    engine::GameObject* o = E().scenes().Find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
  }
  glm::vec2 ScreenPoint(engine::GameObject& o, glm::vec2 within = {0.5f, 0.5f}) {
    const engine::Rect r = dynamic_cast<engine::RectTransform&>(o.transform()).worldRect();
    return engine::UiSystem::Of(E()).CanvasToScreen({r.x + r.width * within.x, r.y + r.height * within.y});
  }
  /// Finger `finger` down on the middle of `name`, and kept there.
  void Hold(const char* name, int finger = 0) {
    held = &Named(name);
    engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Began, ScreenPoint(*held), finger);
  }
  /// Weaving down the street: the steering finger goes from one arrow to the other every 44
  /// frames, the first change after 22, so that the truck keeps to the middle of the street.
  void Weave() {
    if (++frame % 44 == 22) {
      auto& input = engine::Input::Of(E());
      input.QueueTouch(engine::TouchPhase::Ended, ScreenPoint(*steer[right]), 1);
      right = !right;
      input.QueueTouch(engine::TouchPhase::Began, ScreenPoint(*steer[right]), 1);
    }
    const float heading = selected().transform().forward().x;
    minHeading = std::min(minHeading, heading);
    maxHeading = std::max(maxHeading, heading);
  }
  /// A finger down and up on `name` within one frame.
  void Tap(const char* name) {
    const glm::vec2 at = ScreenPoint(Named(name));
    engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Began, at, 3);
    engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Ended, at, 3);
    Frames(1);
  }
  /// The finger on the crane's arm lever, working it near its top end: the lever's value
  /// changes every frame.
  void WorkLever() {
    const float at = ++frame % 2 == 0 ? 0.85f : 0.95f;
    engine::Input::Of(E()).QueueTouch(engine::TouchPhase::Moved, ScreenPoint(lever(), {0.5f, at}), 2);
  }
  engine::GameObject& lever() { return crane().RotateSlider->gameObject(); }
  ToeTruckHandleControl& crane() { return *selected().GetComponent<ToeTruckHandleControl>(); }
  /// Skips the call and the objective, then goes straight to the crane phase.
  void CranePhase() {
    StartDriving();
    g().TaskSetter();
    Frames(1);
  }
  /// The crane phase with the car hooked at once: the truck tows it.
  void Hooked() {
    CranePhase();
    crane().HandleMain->transform().set_localRotation(engine::Transform::Euler({-99, 0, 0}));
    crane().SubHandleSlide->transform().set_localPosition({9.005933f, 69, -4.936035f});
    Frames(2);
    ASSERT_TRUE(g().FinalParkingObj[static_cast<std::size_t>(g().currentLevel - 1)]->activeSelf());
  }
  /// What the checks compare with, taken before the counted frames.
  void Before() {
    if (ActiveScene() != "GamePlay") return;
    start = selected().transform().position();
    startForward = selected().transform().forward();
    startArm = crane().HandleMain->transform().localRotation().x;
    minHeading = 1.0f;
    maxHeading = -1.0f;
  }
  glm::vec3 moved() { return selected().transform().position() - start; }
  void ExpectHeld() {
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->GetComponent<engine::Selectable>()->pressed()) << held->name;
  }

  /// The result screen after a mission that ended in `outcome`.
  void Outcome(std::string_view outcome) {
    prefs().SetString(keys::LevelCompletion, outcome);
    prefs().SetInt(keys::TimerLeft, 120);
    prefs().SetInt(keys::LevelEarning, 700);
  }
  /// A player who accepted the privacy policy and rated the game before.
  void Returning() {
    prefs().SetInt(keys::privacy, 1);
    prefs().SetInt(keys::RateUsSubmitted, 1);
  }

  engine::GameObject* held = nullptr;
  engine::GameObject* steer[2] = {nullptr, nullptr};  // the left and right arrows
  int frame = 0;
  bool right = false;
  float minHeading = 1.0f, maxHeading = -1.0f;
  glm::vec3 start{0.0f}, startForward{0.0f};
  float startArm = 0.0f;
};

TEST_P(FrameAllocations, SteadyFramesAllocateNothing) {
  const SteadyCase& c = GetParam();
  if (c.seed) c.seed(*this);
  Boot(1, 0, true, c.scene);
  Frames(1);
  c.setUp(*this);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < c.warmUp; ++i) {
    if (c.eachFrame) c.eachFrame(*this);
    Frames(1);
  }
  Before();
  std::size_t allocations = 0;
  {
    testsupport::AllocationCount count;
    for (int i = 0; i < c.counted; ++i) {
      if (c.eachFrame) c.eachFrame(*this);
      Frames(1);
    }
    allocations = count.count();
  }
  EXPECT_EQ(allocations, 0u) << allocations << " allocations in " << c.counted << " frames";
  EXPECT_EQ(ActiveScene(), c.scene);  // still in the state counted
  if (c.check) c.check(*this);
}

const SteadyCase kCases[] = {
    {"DrivingWithThrottleAndSteering", "GamePlay", nullptr,
     [](FrameAllocations& t) {
       t.StartDriving();
       t.steer[0] = &t.Named("SteerLeft");
       t.steer[1] = &t.Named("SteerRight");
       t.Hold("Throttle", 0);
       t.Hold("SteerLeft", 1);
     },
     [](FrameAllocations& t) { t.Weave(); },
     [](FrameAllocations& t) {
       EXPECT_GT(glm::dot(t.moved(), t.startForward), 10.0f);
       EXPECT_GT(t.maxHeading - t.minHeading, 0.1f);  // it steered both ways
     },
     120, 120},
    {"Reversing", "GamePlay", nullptr,
     [](FrameAllocations& t) {
       t.StartDriving();
       t.Hold("Brake");
     },
     nullptr, [](FrameAllocations& t) { EXPECT_LT(glm::dot(t.moved(), t.startForward), -0.5f); }, 180, 120},
    {"CraneLeverHeld", "GamePlay", nullptr,
     [](FrameAllocations& t) {
       t.CranePhase();
       engine::Input::Of(t.E()).QueueTouch(engine::TouchPhase::Began, t.ScreenPoint(t.lever()), 2);
     },
     [](FrameAllocations& t) { t.WorkLever(); },
     [](FrameAllocations& t) {
       EXPECT_LT(t.crane().HandleMain->transform().localRotation().x, t.startArm - 0.01f);  // the arm swings out
     },
     30, 120},
    {"Towing", "GamePlay", nullptr,
     [](FrameAllocations& t) {
       t.Hooked();
       t.Hold("Throttle");
     },
     nullptr, [](FrameAllocations& t) { EXPECT_GT(glm::dot(t.moved(), t.startForward), 5.0f); }, 120, 120},
    {"MainIdle", "Main", nullptr, [](FrameAllocations&) {}, nullptr, nullptr, 720, 120},
    {"MainPlayHeld", "Main", [](FrameAllocations& t) { t.Returning(); },
     [](FrameAllocations& t) {
       t.Frames(60);
       t.Tap("CloseCalendarButton");  // the day's reward, shown at the start
       t.Hold("NextButton");
     },
     nullptr, [](FrameAllocations& t) { t.ExpectHeld(); }, 720, 120},
    {"GarageIdle", "VehicleSelection", nullptr, [](FrameAllocations&) {}, nullptr, nullptr, 240, 120},
    {"GarageArrowHeld", "VehicleSelection", nullptr, [](FrameAllocations& t) { t.Hold("RightButton"); }, nullptr,
     [](FrameAllocations& t) { t.ExpectHeld(); }, 240, 120},
    {"LevelSelectionIdle", "LevelSelection", nullptr, [](FrameAllocations&) {}, nullptr, nullptr, 240, 120},
    {"LevelSelectionArrowHeld", "LevelSelection", nullptr, [](FrameAllocations& t) { t.Hold("RightButton"); }, nullptr,
     [](FrameAllocations& t) { t.ExpectHeld(); }, 240, 120},
    {"ResultCompleted", "Complete_Failed", [](FrameAllocations& t) { t.Outcome(keys::LevelCompleted); },
     [](FrameAllocations&) {}, nullptr, nullptr, 600, 120},
    {"ResultCompletedNextHeld", "Complete_Failed",
     [](FrameAllocations& t) {
       t.Returning();
       t.Outcome(keys::LevelCompleted);
     },
     [](FrameAllocations& t) {
       t.Frames(300);  // the dialogue is in
       t.Hold("CompleteNextButton");
     },
     nullptr, [](FrameAllocations& t) { t.ExpectHeld(); }, 300, 120},
    {"ResultFailed", "Complete_Failed", [](FrameAllocations& t) { t.Outcome(keys::LevelFailed); },
     [](FrameAllocations&) {}, nullptr, nullptr, 600, 120},
};

INSTANTIATE_TEST_SUITE_P(Scenes, FrameAllocations, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SteadyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace game::mission_test
