#pragma once
// Routines: C++20 coroutines owned by the behaviour that started them, resumed by the engine
// once per frame (step 4 of the frame) or at the end of the frame.
//
//   Routine Blink() {
//     co_await WaitForSeconds(0.5f);        // game seconds (stop while the time scale is 0)
//     co_await WaitForSecondsRealtime(1);   // real seconds
//     co_await NextFrame();                 // the next frame
//     co_await WaitUntil([&] { return ready; });
//     co_await Other();                     // runs another routine to its end
//     co_await handle;                      // waits for a routine started elsewhere
//     co_await WaitForEndOfFrame();
//     co_yield true;                        // hands a value to the caller, waits a frame
//   }
//
// Starting a routine runs it up to its first wait inside the starting call.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class Behaviour;
struct RoutineState;

/// What a suspended routine waits for.
struct WaitSpec {
  enum class Kind { Frame, GameSeconds, RealSeconds, Condition, Routine, EndOfFrame };
  Kind kind = Kind::Frame;
  double until = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> other;
};

class Routine {
 public:
  struct promise_type {
    WaitSpec wait;
    RoutineState* state = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    std::suspend_always yield_value(Value v);
    template <class T>
    std::suspend_always yield_value(T v) {
      return yield_value(Value(v));
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Gives the coroutine up to the scheduler (used by StartCoroutine).
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a Routine runs it nested, to its end, owned by the same behaviour.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

/// The scheduler's record of one started routine.
struct RoutineState {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  std::string name;
  std::uint64_t id = 0;
  std::int64_t waitFrame = 0;  // frame in which the current wait began
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  Value lastValue;
  bool hasValue = false;
  std::weak_ptr<RoutineState> waiter;  // a routine suspended on this one
  RoutineState* nestedParent = nullptr;  // stopped together with this parent
};

/// A handle to a started routine; empty when the routine could not start.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool valid() const { return static_cast<bool>(state_); }
  bool IsDone() const { return !state_ || state_->done; }
  /// The last value the routine yielded (nothing before its first co_yield).
  const Value& LastValue() const;
  bool HasValue() const { return state_ && state_->hasValue; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

  bool await_ready() const noexcept { return IsDone(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

// ---- waits ----
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
/// Waits while `c` holds.
WaitUntil WaitWhile(std::function<bool()> c);
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

class Time;
class Logger;

/// Runs routines in the order they were started. Owned by the engine.
class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Logger& log) : time_(time), log_(log) {}
  ~RoutineScheduler();

  RoutineHandle Start(Behaviour* owner, Routine routine, std::string name);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopByName(const Behaviour* owner, std::string_view name);
  void StopOwner(const Behaviour* owner);
  /// Step 4 of the frame: resume every routine whose wait is over.
  void TickFrame();
  /// Step 8: resume routines waiting for the end of the frame.
  void TickEndOfFrame();
  std::size_t Count() const;
  bool Has(const Behaviour* owner) const;

  /// The scheduler of the running engine (set by the engine).
  static RoutineScheduler& current();
  const Time& time() const { return time_; }

  /// Runs a nested routine started by `parent`'s co_await; false when it already finished.
  bool StartNested(Routine::Handle child, Routine::Handle parent);

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(const std::shared_ptr<RoutineState>& s);
  void Destroy(const std::shared_ptr<RoutineState>& s);
  bool Ready(const RoutineState& s) const;
  void Compact();

  const Time& time_;
  Logger& log_;
  std::vector<std::shared_ptr<RoutineState>> list_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
