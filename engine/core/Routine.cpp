/*
 * Runs coroutines step by step along the frame loop. An await stores a WaitSpec in the coroutine's
 * promise and suspends it; TickFrame asks Ready whether that wait is over and resumes it, and
 * TickEndOfFrame does so for waits on the end of the frame. A new routine runs at once up to its
 * first wait, and one that ends wakes its waiter through Finish. Ended routines stay in the list,
 * marked done, until Compact removes them.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const Value kNothing{};
}  // namespace

RoutineScheduler& RoutineScheduler::current() { return Engine::current().routines(); }

// Keeps the value for LastValue and leaves the same wait as NextFrame.
std::suspend_always Routine::promise_type::yield_value(Value v) {
  if (state) {
    state->lastValue = std::move(v);
    state->hasValue = true;
  }
  wait = WaitSpec{};
  return {};
}

// Frees the coroutine held so far and empties the source, so that just one Routine destroys each
// frame.
Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) { return RoutineScheduler::current().StartNested(Release(), parent); }

const Value& RoutineHandle::LastValue() const { return state_ ? state_->lastValue : kNothing; }

void RoutineHandle::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitSpec{WaitSpec::Kind::Routine, 0, {}, state_};
}

void NextFrame::await_suspend(Routine::Handle h) const { h.promise().wait = WaitSpec{}; }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // The end is fixed when the wait begins: 2 seconds awaited at game time 10 store 12.
  h.promise().wait =
      WaitSpec{WaitSpec::Kind::GameSeconds, RoutineScheduler::current().time().time() + seconds, {}, {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitSpec{WaitSpec::Kind::RealSeconds,
                              RoutineScheduler::current().time().realtimeSinceStartup() + seconds, {}, {}};
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().wait = WaitSpec{WaitSpec::Kind::Condition, 0, std::move(condition), {}};
}

WaitUntil WaitWhile(std::function<bool()> c) {
  return WaitUntil([c = std::move(c)] { return !c(); });
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitSpec{WaitSpec::Kind::EndOfFrame, 0, {}, {}};
}

// Destroys the frames directly instead of through Finish, which would resume waiting parents
// during teardown.
RoutineScheduler::~RoutineScheduler() {
  for (auto& s : list_) {
    if (s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.Release();
  s->handle.promise().state = s.get();
  s->owner = owner;
  s->name = std::move(name);
  s->id = nextId_++;
  // Must be listed before its first step, since StartNested searches the list for the parent and a
  // stop by owner has to find it.
  list_.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

// Runs the child at once up to its first wait. True leaves the parent suspended; false, for a
// child that ended in that step, lets the parent go on without losing a frame.
bool RoutineScheduler::StartNested(Routine::Handle child, Routine::Handle parent) {
  RoutineState* p = parent.promise().state;
  auto s = std::make_shared<RoutineState>();
  s->handle = child;
  child.promise().state = s.get();
  s->owner = p ? p->owner : nullptr;
  s->name = p ? p->name : std::string();
  s->id = nextId_++;
  s->nestedParent = p;
  // The parent waits for the child; find the parent's shared state to register as waiter.
  for (auto& e : list_) {
    if (e.get() == p) s->waiter = e;
  }
  parent.promise().wait = WaitSpec{WaitSpec::Kind::Routine, 0, {}, s};
  list_.push_back(s);
  Resume(s);
  if (s->done) {
    parent.promise().wait = WaitSpec{};
    // The child may have stopped the parent (StopAllCoroutines): then the parent suspends here
    // and is finished by its Resume instead of running on.
    return p && p->stopRequested;  // otherwise the parent carries on at once
  }
  return true;
}

// Runs one step, up to the next wait or the end, then deals with an error first, a stop or normal
// end next, and a new wait last.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || !s->handle) return;
  ++depth_;
  s->running = true;
  s->handle.resume();
  s->running = false;
  --depth_;
  auto& promise = s->handle.promise();
  if (promise.error) {
    std::string cls = s->owner ? std::string(s->owner->Type().name) : std::string("?");
    log_.Threw("Routine " + (s->name.empty() ? std::string("<unnamed>") : s->name) + " of " + cls, promise.error);
    promise.error = nullptr;
    Finish(s);
    return;
  }
  if (s->stopRequested || s->handle.done()) {
    Finish(s);
    return;
  }
  // Ready compares with this frame, so even a wait of 0 seconds lasts until a later one.
  s->waitFrame = time_.frameCount();
  if (promise.wait.kind == WaitSpec::Kind::Routine && promise.wait.other) {
    auto& other = promise.wait.other;
    if (other->done) {
      // Already finished: carry on at the next frame like any wait.
      promise.wait = WaitSpec{};
    } else {
      // There is room for one waiter, so a second one replaces the first. The first still goes on,
      // when TickFrame finds this routine done.
      other->waiter = s;
    }
  }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
  if (s->done) return;
  // Marked before anything else, so that a call coming back here for the same routine returns at
  // once.
  s->done = true;
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  // Nested children die with their parent.
  for (std::size_t i = 0; i < list_.size(); ++i) {
    auto child = list_[i];
    if (child->nestedParent == s.get() && !child->done) {
      child->nestedParent = nullptr;
      Stop(child);
    }
  }
  if (auto w = s->waiter.lock()) {
    s->waiter.reset();
    // The parent is still running when its child ends inside StartNested; resuming it here would
    // re-enter it, so StartNested lets it go on instead.
    if (!w->done && !w->running && w->handle && w->handle.promise().wait.kind == WaitSpec::Kind::Routine &&
        w->handle.promise().wait.other == s && !w->stopRequested) {
      w->handle.promise().wait = WaitSpec{};
      Resume(w);
    }
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->done) return;
  if (s->running) {
    s->stopRequested = true;  // finished when it next suspends
    return;
  }
  // Keeps Finish from resuming the waiter within this call. A waiter that is not stopped itself
  // goes on when TickFrame next reaches it.
  s->waiter.reset();
  Finish(s);
}

void RoutineScheduler::StopByName(const Behaviour* owner, std::string_view name) {
  auto snapshot = list_;
  for (auto& s : snapshot) {
    // Nested routines share their parent's name but are passed over, as Finish stops them with the
    // parent.
    if (s->owner == owner && s->name == name && !s->nestedParent) Stop(s);
  }
}

void RoutineScheduler::StopOwner(const Behaviour* owner) {
  // Most owners have none (every behaviour of a scene torn down asks): no copy for them.
  if (std::none_of(list_.begin(), list_.end(), [owner](auto& s) { return s->owner == owner; })) return;
  auto snapshot = list_;
  for (auto& s : snapshot) {
    if (s->owner == owner) Stop(s);
  }
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
  const WaitSpec& w = s.handle.promise().wait;
  bool laterFrame = time_.frameCount() > s.waitFrame;
  switch (w.kind) {
    case WaitSpec::Kind::Frame: return laterFrame;
    // The small margin absorbs rounding: a wait until 12 is over at 11.9999999995.
    case WaitSpec::Kind::GameSeconds: return laterFrame && time_.time() >= w.until - 1e-9;
    case WaitSpec::Kind::RealSeconds: return laterFrame && time_.realtimeSinceStartup() >= w.until - 1e-9;
    // The frame test comes first, so the condition is not called in the frame in which the wait
    // began.
    case WaitSpec::Kind::Condition: return laterFrame && (!w.condition || w.condition());
    // Needs no later frame, so the waiter can go on in the frame in which the other routine ended.
    case WaitSpec::Kind::Routine: return !w.other || w.other->done;
    case WaitSpec::Kind::EndOfFrame: return false;
  }
  return false;
}

void RoutineScheduler::TickFrame() {
  // The routines started before the tick, by index: a routine only joins the end of the list
  // during the tick (nothing leaves it before Compact), and the copy of each state keeps it
  // alive while it runs.
  const std::size_t n = list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::shared_ptr<RoutineState> s = list_[i];
    if (s->done || !s->handle) continue;
    bool ready = false;
    // If Guard reports a failure, the routine is stopped rather than tested again each frame.
    if (!log_.Guard("Routine condition", [&] { ready = Ready(*s); })) {
      Stop(s);
      continue;
    }
    if (ready) Resume(s);
  }
  Compact();
}

void RoutineScheduler::TickEndOfFrame() {
  const std::size_t n = list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::shared_ptr<RoutineState> s = list_[i];
    if (s->done || !s->handle) continue;
    if (s->handle.promise().wait.kind == WaitSpec::Kind::EndOfFrame) Resume(s);
  }
  Compact();
}

// Removes nothing while a routine is being resumed, because the loops that led there hold indices
// into the list.
void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(list_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// Skips ended routines that still await Compact.
std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(list_.begin(), list_.end(), [](auto& s) { return !s->done; }));
}

bool RoutineScheduler::Has(const Behaviour* owner) const {
  return std::any_of(list_.begin(), list_.end(), [owner](auto& s) { return !s->done && s->owner == owner; });
}

}  // namespace engine
