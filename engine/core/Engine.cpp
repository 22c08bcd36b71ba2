#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
}

Engine& Engine::current() {
  assert(g_engine && "no engine is running");
  return *g_engine;
}
bool Engine::running() { return g_engine != nullptr; }

Engine::Engine(EngineOptions options)
    : options_(options), random_(options.seed), routines_(time_, log_), timers_(log_) {
  assert(!g_engine && "only one engine runs at a time");
  g_engine = this;
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  scenes_->Shutdown();
  scenes_.reset();
  while (!services_.empty()) services_.pop_back();
  g_engine = nullptr;
}

void Engine::Guard(const Behaviour& b, const char* callback, const std::function<void()>& fn) {
  log_.Guard([&] { return std::string(b.Type().name) + "." + callback; }, fn);
}

void Engine::GuardCall(const Behaviour& b, const char* callback, void (Behaviour::*fn)()) {
  log_.Guard([&] { return std::string(b.Type().name) + "." + callback; },
             [&] { (const_cast<Behaviour&>(b).*fn)(); });
}

void Engine::Register(Behaviour* b) {
  b->registryIndex_ = behaviours_.size();
  behaviours_.push_back(b);
}

void Engine::Unregister(Behaviour* b) {
  std::size_t i = b->registryIndex_;
  if (i < behaviours_.size() && behaviours_[i] == b) {
    behaviours_[i] = nullptr;  // compacted at the end of the frame
    b->registryIndex_ = static_cast<std::size_t>(-1);
    unregisteredDuringFrame_ = true;
  }
}

void Engine::CompactBehaviours() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (Behaviour* b = behaviours_[i]) {
      b->registryIndex_ = out;
      behaviours_[out++] = b;
    }
  }
  behaviours_.resize(out);
  unregisteredDuringFrame_ = false;
}

void Engine::AddHook(FrameStage stage, std::function<void()> fn) { hooks_.emplace_back(stage, std::move(fn)); }

void Engine::RunHooks(FrameStage stage) {
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].first == stage) hooks_[i].second();
  }
}

namespace {
bool Runs(const Behaviour* b) {
  if (!b || !b->enabled() || !b->receivesFrameCallbacks()) return false;
  const GameObject& o = b->gameObject();
  return o.scene() && o.scene()->live() && !o.IsDestroyed() && o.activeInHierarchy();
}
}  // namespace

void Engine::RunFixedUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b) && b->started_) GuardCall(*b, "FixedUpdate", &Behaviour::FixedUpdate);
  }
}

void Engine::FixedSteps() {
  fixedAccumulator_ += static_cast<double>(time_.deltaTime_);
  int steps = 0;
  const double dt = time_.fixedDeltaTime_;
  while (fixedAccumulator_ + 1e-9 >= dt && steps < Time::kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= dt;
    ++steps;
    time_.inFixedStep_ = true;
    time_.fixedTime_ += dt;
    RunFixedUpdate();
    if (physics_) physics_->Step(time_.fixedDeltaTime_);
    time_.inFixedStep_ = false;
  }
  if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ >= dt) fixedAccumulator_ = 0;
}

void Engine::StartAndUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b) && !b->started_) {
      b->started_ = true;
      GuardCall(*b, "Start", &Behaviour::Start);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b) && b->started_) GuardCall(*b, "Update", &Behaviour::Update);
  }
}

void Engine::LateUpdate() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b) && b->started_) GuardCall(*b, "LateUpdate", &Behaviour::LateUpdate);
  }
}

void Engine::Frame(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  float unscaled = static_cast<float>(std::min(realSeconds, static_cast<double>(Time::kMaximumDeltaTime)));
  ++time_.frameCount_;
  time_.realtime_ += realSeconds;
  time_.unscaledDeltaTime_ = unscaled;
  time_.unscaledTime_ += unscaled;
  time_.deltaTime_ = unscaled * time_.timeScale_;
  time_.time_ += time_.deltaTime_;

  FixedSteps();                      // 1
  RunHooks(FrameStage::ReadInput);   // 2
  RunHooks(FrameStage::PollServices);
  RunHooks(FrameStage::DispatchInput);
  RunHooks(FrameStage::AfterInput);
  StartAndUpdate();                  // 3
  routines_.TickFrame();             // 4
  if (time_.timeScale_ > 0) timers_.Tick(time_.time_);  // 5 (none while paused)
  LateUpdate();                      // 6
  RunHooks(FrameStage::AfterLateUpdate);
  RunHooks(FrameStage::Layout);      // 7
  RunHooks(FrameStage::Render);
  routines_.TickEndOfFrame();        // 8
  RunHooks(FrameStage::EndOfFrame);
  scenes_->EndOfFrame();             // 9
  if (unregisteredDuringFrame_) CompactBehaviours();
}

void Engine::NotifyQuit() {
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b)) GuardCall(*b, "OnApplicationQuit", &Behaviour::OnApplicationQuit);
  }
  RunHooks(FrameStage::Quit);
}

}  // namespace engine
