#pragma once
// Tweener: the service that runs every tween of the app. One is installed per engine with
// Install(); the engine owns it (through its frame hook) and calls Update() once per frame,
// right after LateUpdate. Reach it with Tweener::Of(engine) or use the free functions of
// Tween.h, which forward to the running engine's.
//
// A tween drives one property of one object from its value when the tween starts (or a given
// from-value) to a target over a duration along an easing curve. Rules every tween follows:
//  - Its clock is game time (scaled, frozen at time scale 0) unless made Unscaled() (real).
//  - It advances with the time that passes after its creation: one created during a frame is
//    first advanced by the next frame, one created between frames by the next frame too.
//  - It waits out its delay, then reads its start value (unless From() gave one), then runs.
//    While running it writes its property every frame.
//  - Once: it ends at its end value and calls on-complete. PingPong: it runs there and back,
//    the way back being the way there played backwards; forever, or for a number of round
//    trips, after which it ends back at its start value and calls on-complete.
//  - Its target is held weakly: a destroyed target ends the tween quietly, with no callback.
//  - A callback that throws is logged and its tween ends (without on-complete); the frame
//    goes on.
//  - It reaches its end once within 10 microseconds of it, so that float sums of frame times
//    end a tween on the frame they mean. A ping-pong way lasts at least 0.1 ms.
//
// Per-frame cost is a walk over the running tweens with no allocation once the pool has grown
// to its working size. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "packages/tween/Easing.h"
#include "packages/tween/TweenBuilder.h"

namespace engine {
class CanvasGroup;
class Component;
class Engine;
class GameObject;
class RectTransform;
}  // namespace engine

namespace tween {

/// Duration in seconds of a tween started without one (the library's default duration).
inline constexpr float kDefaultDuration = 1.0f;

/// The property a tween drives. Each has one row (size, read, write) in Tweener.cpp.
enum class Property : std::uint8_t {
  LocalPosition,     // Transform::localPosition
  AnchoredPosition,  // RectTransform::anchoredPosition
  AnchoredX,         // RectTransform::anchoredPosition.x
  AnchoredY,         // RectTransform::anchoredPosition.y
  LocalScale,        // Transform::localScale
  Color,             // Graphic::color
  Alpha,             // Graphic::color.a
  CanvasGroupAlpha,  // CanvasGroup::alpha
  Value,             // a plain float handed to a callback
};

class Tweener {
 public:
  /// Installs the tween update into `engine`'s frame (after LateUpdate) and returns the
  /// service, owned by the engine and destroyed with it. A second call for the same engine
  /// returns the installed one.
  friend Tweener& Install(engine::Engine& engine);

  /// The tweener of `engine`. Asserts that one is installed.
  static Tweener& Of(const engine::Engine& engine);
  /// The tweener of `engine`, or nullptr when none is installed.
  static Tweener* Find(const engine::Engine& engine);

  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  // ---- starting tweens (seconds >= 0; negative counts as 0) ----

  /// Local position to `to` (parent space units).
  Builder<glm::vec3> MoveLocalTo(engine::GameObject& object, glm::vec3 to, float seconds = kDefaultDuration);
  /// Moves by `delta` along the object's own axes: end = start + localRotation * delta, in
  /// the parent's units, the rotation and start being read when the tween starts. On a UI
  /// object (RectTransform) it moves the anchored position by the x and y of that offset, the
  /// anchored position being what places a UI element; From() then gives the anchored x and y.
  Builder<glm::vec3> MoveBy(engine::GameObject& object, glm::vec3 delta, float seconds = kDefaultDuration);
  /// Anchored position, or one of its axes, to the target (canvas reference units).
  Builder<glm::vec2> MoveAnchoredTo(engine::RectTransform& rect, glm::vec2 to, float seconds = kDefaultDuration);
  Builder<float> MoveAnchoredXTo(engine::RectTransform& rect, float x, float seconds = kDefaultDuration);
  Builder<float> MoveAnchoredYTo(engine::RectTransform& rect, float y, float seconds = kDefaultDuration);
  /// Local scale to `to`, or to (s, s, s).
  Builder<glm::vec3> ScaleTo(engine::GameObject& object, glm::vec3 to, float seconds = kDefaultDuration);
  Builder<glm::vec3> ScaleTo(engine::GameObject& object, float uniform, float seconds = kDefaultDuration);
  /// Colour (r, g, b, a) of an Image, Text or RawImage.
  Builder<engine::Color> ColorTo(engine::Graphic& graphic, engine::Color to, float seconds = kDefaultDuration);
  /// Alpha of a graphic's colour (its r, g, b stay), or of a canvas group.
  Builder<float> AlphaTo(engine::Graphic& graphic, float alpha, float seconds = kDefaultDuration);
  Builder<float> AlphaTo(engine::CanvasGroup& group, float alpha, float seconds = kDefaultDuration);
  /// A float from `from` to `to`, handed to `onValue` at every step (and at the end). With an
  /// owner, the tween belongs to that object: Cancel(object) ends it and so does the object's
  /// destruction (quietly). Without one, only its id or CompleteAll() ends it.
  Builder<float> Value(float from, float to, float seconds, std::function<void(float)> onValue);
  Builder<float> Value(engine::GameObject& owner, float from, float to, float seconds,
                       std::function<void(float)> onValue);

  // ---- running tweens ----

  /// Ends tween `id` where it stands; with `callOnComplete` its on-complete runs (at once).
  /// False when no such tween is running (0 never names one). Safe from tween callbacks.
  bool Cancel(int id, bool callOnComplete = false);
  /// Cancel() for every tween that drives `object` or is owned by it; returns how many.
  int Cancel(const engine::GameObject& object, bool callOnComplete = false);
  /// Ends every running tween of the app at once: each jumps to its end value (a ping-pong
  /// tween to the far end of its way there), calls its on-complete once, and is removed.
  /// Tweens that those callbacks start are not part of it: they run normally from the next
  /// frame. Returns how many tweens it ended. Safe from tween callbacks.
  int CompleteAll();
  /// Whether tween `id` is running (waiting out its delay counts) with its target alive.
  bool IsTweening(int id) const;
  /// Whether any tween drives or is owned by `object`. Linear in the running tweens.
  bool IsTweening(const engine::GameObject& object) const;
  /// Tweens started and not yet ended (one whose target died counts until the next update).
  int Count() const { return running_; }

  /// Advances every tween by `deltaTime` (game) or `unscaledDeltaTime` (real) seconds. The
  /// engine's frame hook calls it once per frame; benchmarks may call it directly. Must not
  /// be called from a tween callback.
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  friend class BuilderBase;

  enum class Loop : std::uint8_t { Once, PingPong };

  // Why a tween leaves the plain path of the walk (running, no on-update: a property written
  // or a value handed on); a tween whose gate is 0 is on it.
  enum Gate : std::uint8_t {
    kWaiting = 1,    // waiting out its delay; its start value is not read yet
    kEnded = 2,      // ended: a hole in the lists until they are closed up
    kSkipFirst = 4,  // created during the frame being updated: that frame's time is not its own
    kOnUpdate = 8,   // has an on-update to call after every step
  };
  // Run::path: while the gate is 0, the plain path of its property, loop and clock,
  // 4 * property + 2 * loop + unscaled; else kSlowPath.
  static constexpr std::uint8_t kSlowPath = 4 * (static_cast<std::uint8_t>(Property::Value) + 1);
  // What one step of the plain path came to.
  enum class Stepped : std::uint8_t {
    Written,  // the property was written: done
    Value,    // a value tween's value is to be handed on, at e
    Ended,    // the way is over, with e its last eased fraction
    Slow,     // the target is gone (nothing moved): the slow path takes it
  };

  // A tween's callbacks. Pooled; a deque keeps each in place, so that a callback runs from
  // where it is stored while the callbacks it calls start tweens.
  struct Callbacks {
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    std::function<void(float)> onValue;
  };

  // The tweens lie in two parallel lists, by increasing id (the order they advance and call
  // back in): what the per-frame walk reads for a running tween, and the rest.
  struct Run {
    std::array<float, 4> from{};
    std::array<float, 4> to{};
    void* field = nullptr;      // the property in the target (a transform for its values); valid while `alive` holds
    std::weak_ptr<char> alive;  // the target's liveness token
    // Where the token lies (shared with the counts that `alive` reads): with `field`, read
    // ahead of time as prefetch hints only; never dereferenced.
    const void* token = nullptr;
    float t = 0;         // seconds into the current leg (once) or round trip
    float leg = 0;       // seconds of one way: the duration, at least kMinLeg for a ping-pong
    float perLeg = 0;    // 1 / leg, set when the tween starts
    int tripsLeft = -1;  // ping-pong round trips left; -1 forever
    std::uint8_t gate = kWaiting;
    std::uint8_t path = kSlowPath;  // how the walk steps it: see SetGate()
    Property property = Property::Value;
    Loop loop = Loop::Once;
    std::uint8_t ease = static_cast<std::uint8_t>(tween::Ease::NotUsed);
    bool unscaled = false;
    bool hasTarget = false;  // a value tween may have none

    bool Dead() const { return hasTarget && alive.expired(); }
  };
  struct Info {
    engine::Component* target = nullptr;  // valid while the tween's `alive` holds
    int id = 0;
    float wait = 0;  // delay left, seconds
    bool fromGiven = false;
    bool relative = false;  // `to` holds an offset until the tween starts
    bool hasOnUpdate = false;
    Callbacks* calls = nullptr;
    const engine::GameObject* owner = nullptr;  // identity only, for Cancel(object)
  };
  // Callbacks run with the depth raised: the lists are not closed up under them, nor are
  // callbacks recycled.
  struct Walk {
    explicit Walk(Tweener& t) : tweener(t) { ++t.depth_; }
    ~Walk() { --tweener.depth_; }
    Tweener& tweener;
  };
  struct Retiring {
    int id;
    Callbacks* calls;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  explicit Tweener(engine::Engine& engine);

  std::size_t Add(Property property, engine::Component* target, const engine::GameObject* owner, const float* to,
                  float seconds);
  template <class V>
  Builder<V> Make(Property property, engine::Component* target, const engine::GameObject* owner, const V& to,
                  float seconds) {
    const std::size_t at = Add(property, target, owner, &Floats<V>::Of(to)[0], seconds);
    return Builder<V>(*this, static_cast<std::uint32_t>(at), infos_[at].id);
  }
  // Where tween `id` lies (looked for at `at` first) if it has not ended, else kNone. For the
  // builder.
  std::size_t Editable(std::uint32_t at, int id) const;
  // Where tween `id` lies in the lists (maybe as a hole), or kNone.
  std::size_t Find(int id) const;
  // Evaluate() of the curve stored as `ease`, looked up in curves_.
  float Ease01(std::uint8_t ease, float u) const {
    u = u > 0.0f ? u : 0.0f;  // NaN reads as 0, as in Evaluate()
    u = u < 1.0f ? u : 1.0f;
    return curves_[ease](u);
  }
  bool Alive(const Run& r) const { return !r.Dead(); }
  bool Ended(std::size_t at) const { return (runs_[at].gate & kEnded) != 0; }

  void Begin(std::size_t at);
  // Moves the clock of a running tween on; sets the progress u of its way and returns
  // whether it has reached its end.
  static bool Step(Run& r, float seconds, float& u);
  // The walk of Update() over the first `n` tweens, prefetching targets or not.
  template <bool kPrefetch>
  void StepAll(std::size_t n, const float* clocks);
  // The step of tween `at` off the plain path, as `stepped` said.
  void StepOff(std::size_t at, Stepped stepped, float e, const float* clocks);
  // Sets the gate, and the walk's path with it.
  static void SetGate(Run& r, int gate);
  // One frame of a tween on the plain path of property P and loop L.
  template <Property P, Loop L>
  Stepped StepPlain(Run& r, float seconds, float& e) const;
  // StepPlain() from `r` on over the tweens on the plain path of P, L and clock kClock; returns
  // where it stopped: at `end`, at another path, or at a tween that did not step Written.
  template <Property P, Loop L, int kClock, bool kPrefetch>
  Run* RunPlain(Run* r, Run* end, const float* clocks, Stepped& stepped, float& e) const;
  // A ping-pong's round trip (or several) ended: winds its clock back; whether it is over.
  static bool EndTrips(Run& r, float trip);
  // Whatever the tween at `at` needs this frame, when it is not simply running.
  void StepSlow(std::size_t at, float deltaTime, float unscaledDeltaTime);
  // Writes the value at `e`; may run onValue.
  void Apply(std::size_t at, float e);
  // Apply(), then on-update, then, when `done`, the end with on-complete.
  void Advance(std::size_t at, float e, bool done);
  void End(std::size_t at, bool callOnComplete);
  // Marks tween `at` ended: a hole, its callbacks to be recycled.
  void Retire(std::size_t at);
  // Clears the callbacks of the tweens ended so far, in the order of their ids, and returns
  // them to the pool. At depth 0 only: their captures' destructors may call back in.
  void Recycle();
  // Closes the lists up over the holes, keeping the order. At depth 0 only.
  void Compact();
  // After an update or a complete-all: Recycle(), and Compact() when holes abound.
  void Settle();
  // Runs a callback; logs what it throws and returns false then.
  template <class Fn, class... Args>
  bool Call(int id, const char* what, Fn& fn, Args... args);
  void FrameUpdate();

  engine::Engine& engine_;
  std::vector<Run> runs_;
  std::vector<Info> infos_;                 // parallel to runs_
  std::deque<Callbacks> callbacks_;         // the pool behind Info::calls
  std::vector<Callbacks*> free_;            // recycled callbacks
  std::vector<Retiring> retiring_;          // of tweens ended since the last Recycle()
  std::array<Curve, kEaseCount> curves_{};  // by Ease
  int nextId_ = 1;
  int running_ = 0;
  std::size_t holes_ = 0;  // ended tweens still in the lists
  int depth_ = 0;          // updates, completions and callbacks under way
  std::int64_t lastUpdateFrame_ = 0;
};

/// See Tweener. Call once at start-up, before the first frame that uses tweens.
Tweener& Install(engine::Engine& engine);

}  // namespace tween
