// The order of one frame, the fixed step and the clock.

#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/input/Input.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::Behaviour;
using engine::FrameStage;
using engine::GameObject;
using engine::KeyCode;
using engine::Routine;
using ::testing::ElementsAre;

// Stands in for real physics: it only counts the steps it is asked for and keeps the last dt. The
// log is optional, because the order test needs its entries and the FixedStep table needs just the
// count.
class CountingPhysics : public engine::PhysicsSystem {
 public:
  explicit CountingPhysics(CallLog* log = nullptr) : log_(log) {}
  void Step(float dt) override {
    ++steps;
    lastDt = dt;
    if (log_) log_->push_back("Physics.Step");
  }
  int steps = 0;
  float lastDt = 0;

 private:
  CallLog* log_;
};

// Probe starts this during Update of frame 1, so it suspends there and its entry lands in frame 2,
// after Update and before the timed call.
Routine NoteNextFrame(CallLog* log) {
  co_await engine::NextFrame();
  log->push_back("Routine.NextFrame");
}

// Started during Update of frame 2 and resumed in that same frame, between the Render hook and the
// EndOfFrame hook.
Routine NoteAtEndOfFrame(CallLog* log) {
  co_await engine::WaitForEndOfFrame();
  log->push_back("Routine.EndOfFrame");
}

/// Does, in frame 2, one thing for every step of the frame.
class Probe : public Behaviour {
 public:
  Probe(CallLog* log, GameObject* victim) : log_(log), victim_(victim) {}
  void FixedUpdate() override { log_->push_back("Probe.FixedUpdate"); }
  void Update() override {
    const auto frame = engine::Engine::current().time().frameCount();
    // Started one frame early so that the resumption falls inside frame 2, the frame whose log is
    // compared.
    if (frame == 1) StartCoroutine(NoteNextFrame(log_));
    if (frame != 2) return;
    log_->push_back(engine::Input::Of(engine::Engine::current()).GetKeyDown(KeyCode::Space) ? "Probe.Update(key down)"
                                                                                : "Probe.Update");
    // A zero delay does not call the function on the spot: it runs in the same frame, once Update
    // has returned and the waiting routines have resumed.
    Invoke("Timer", 0.0f, [log = log_] { log->push_back("TimedCall"); });
    StartCoroutine(NoteAtEndOfFrame(log_));
    // Both this and the scene load are requests carried out after the EndOfFrame hooks. The victim
    // goes first, then the old scene with this probe, then Next awakes.
    engine::Destroy(victim_);
    engine::Engine::current().scenes().LoadScene("Next");
  }
  void LateUpdate() override {
    if (engine::Engine::current().time().frameCount() == 2) log_->push_back("Probe.LateUpdate");
  }
  void OnDestroy() override { log_->push_back("Probe.OnDestroy"); }

 private:
  CallLog* log_;
  GameObject* victim_;
};

class Noted : public Behaviour {
 public:
  Noted(CallLog* log, std::string what) : log_(log), what_(std::move(what)) {}
  void Awake() override { log_->push_back(what_ + ".Awake"); }
  void OnDestroy() override { log_->push_back(what_ + ".OnDestroy"); }

 private:
  CallLog* log_;
  std::string what_;
};

using Frame = EngineTest;

TEST_F(Frame, StepsRunInTheDocumentedOrder) {
  CountingPhysics physics(&calls);
  engine.SetPhysics(&physics);
  engine.scenes().Register("Next", [this](engine::Scene& s) { s.CreateObject("N").AddComponent<Noted>(&calls, "Next"); });
  for (auto [stage, name] : {std::pair{FrameStage::AfterInput, "Hook.AfterInput"},
                             std::pair{FrameStage::AfterLateUpdate, "Hook.AfterLateUpdate"},
                             std::pair{FrameStage::Render, "Hook.Render"},
                             std::pair{FrameStage::EndOfFrame, "Hook.EndOfFrame"}}) {
    // The init-capture copies the name, since a structured binding cannot portably be captured
    // directly and the loop variable is gone by the time the hook runs.
    engine.AddHook(stage, [this, name = name] {
      if (engine.time().frameCount() == 2) calls.push_back(name);
    });
  }
  GameObject& victim = Make("Victim");
  victim.AddComponent<Noted>(&calls, "Victim");
  Make("Probe").AddComponent<Probe>(&calls, &victim);

  Frames(1);  // no fixed step yet: 1/60 s < 0.02 s
  // Drops whatever frame 1 logged, so the comparison below starts clean.
  Take();
  engine::Input::Of(engine).QueueKey(KeyCode::Space, true);
  // Game time reaches 2/60 s, about 0.033 s, which holds exactly one fixed step of 0.02 s.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("Probe.FixedUpdate", "Physics.Step", "Hook.AfterInput", "Probe.Update(key down)",
                                  "Routine.NextFrame", "TimedCall", "Probe.LateUpdate", "Hook.AfterLateUpdate",
                                  "Hook.Render", "Routine.EndOfFrame", "Hook.EndOfFrame", "Victim.OnDestroy",
                                  "Probe.OnDestroy", "Next.Awake"));
  EXPECT_EQ(engine.scenes().activeScene()->name, "Next");
  // The engine belongs to the fixture and outlives the local physics object, so the pointer is
  // cleared before that object goes out of scope.
  engine.SetPhysics(nullptr);
}

TEST(FixedStep, FollowsGameTimeAndIsCapped) {
  constexpr double k60 = 1.0 / 60.0;
  struct Case {
    const char* name;
    float timeScale;
    std::vector<double> frames;  // real seconds of each frame
    std::vector<int> steps;      // fixed steps in each frame
  };
  // Unspent time carries over between frames: 0.05 s gives 2 steps and leaves 0.01 s, so the next
  // 0.05 s makes 0.06 s and gives 3. At half speed 0.04 s counts as 0.02 s. A stall of 0.3 s would
  // need 15 steps but gets 5, and the single step in the frame after it shows that the rest was
  // not kept.
  const Case cases[] = {
      {"a 50 Hz frame steps once", 1, {0.02, 0.02, 0.02}, {1, 1, 1}},
      {"60 Hz frames step 0 or 1 times", 1, {k60, k60, k60, k60, k60, k60, k60}, {0, 1, 1, 1, 1, 1, 0}},
      {"a long frame catches up", 1, {0.05, 0.05}, {2, 3}},
      {"half speed", 0.5f, {0.04, 0.04, 0.02, 0.02}, {1, 1, 0, 1}},
      {"paused", 0, {0.02, 0.1, 0.3}, {0, 0, 0}},
      {"a stall is capped and its backlog dropped", 1, {0.3, 0.02}, {5, 1}},
      {"a negative frame is no time", 1, {-1.0, 0.02}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no leftover time from one row reaches the next.
    engine::Engine engine;
    CountingPhysics physics;
    engine.SetPhysics(&physics);
    engine.time().set_timeScale(c.timeScale);
    std::vector<int> got;
    for (double dt : c.frames) {
      int before = physics.steps;
      engine.Frame(dt);
      got.push_back(physics.steps - before);
    }
    EXPECT_EQ(got, c.steps);
    // The paused case never steps, so its lastDt is still the initial 0.
    if (physics.steps > 0) {
      EXPECT_FLOAT_EQ(physics.lastDt, 0.02f);
    }
  }
}

TEST_F(Frame, GameTimeScalesAndFreezesWhileRealTimeRunsOn) {
  Frames(30);
  EXPECT_NEAR(engine.time().time(), 0.5, 1e-5);
  engine.time().set_timeScale(0);
  Frames(30);
  EXPECT_NEAR(engine.time().time(), 0.5, 1e-5);
  EXPECT_EQ(engine.time().deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), static_cast<float>(kFrame));
  EXPECT_NEAR(engine.time().realtimeSinceStartup(), 1.0, 1e-9);
  engine.time().set_timeScale(2);
  Frames(30);
  // 0.5 s from before the freeze plus 30 frames at double speed, 30 / 60 * 2 = 1.0 s. The frozen
  // frames add nothing here but still count in frameCount.
  EXPECT_NEAR(engine.time().time(), 1.5, 1e-5);
  EXPECT_EQ(engine.time().frameCount(), 90);
  // A negative scale is clamped to zero, so game time cannot run backwards.
  engine.time().set_timeScale(-3);
  EXPECT_EQ(engine.time().timeScale(), 0.0f);
}

TEST_F(Frame, FixedUpdateSeesTheFixedDeltaTime) {
  float seen = -1;
  struct Reader : Behaviour {
    explicit Reader(float* out) : out_(out) {}
    void FixedUpdate() override { *out_ = engine::Engine::current().time().deltaTime(); }
    float* out_;
  };
  Make("R").AddComponent<Reader>(&seen);
  // Three frames make 0.05 s, enough for two fixed steps, so the -1 is sure to be overwritten.
  // Outside FixedUpdate deltaTime reads as the frame's own length again.
  Frames(3);
  EXPECT_FLOAT_EQ(seen, 0.02f);
  EXPECT_FLOAT_EQ(engine.time().deltaTime(), static_cast<float>(kFrame));
}

}  // namespace
}  // namespace enginetest

namespace {

// A collider that counts its updates: data components skip the frame walks unless the class
// derived from them asks for them back.
class CountingCollider : public engine::Collider {
 public:
  // Opting in happens in the constructor, so the choice is already made when the component joins
  // the frame walks.
  explicit CountingCollider(bool wantsFrames) {
    if (wantsFrames) ReceiveFrameCallbacks();
  }
  int starts = 0, updates = 0, lateUpdates = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

class DataComponentsTest : public enginetest::EngineTest {};

TEST_F(DataComponentsTest, SkipTheFrameWalksUnlessTheyAskForThem) {
  auto& skipped = Make("Skipped").AddComponent<CountingCollider>(false);
  auto& asked = Make("Asked").AddComponent<CountingCollider>(true);
  Frames(3);
  // Start is skipped along with the updates, so a data component that relies on Start must opt in
  // too.
  EXPECT_EQ(skipped.starts + skipped.updates + skipped.lateUpdates, 0);
  EXPECT_EQ(asked.starts, 1);
  EXPECT_EQ(asked.updates, 3);
  EXPECT_EQ(asked.lateUpdates, 3);
}

}  // namespace
