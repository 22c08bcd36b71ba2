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
#include <cstdint>
#include <deque>
#include <functional>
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

  enum class State : std::uint8_t { Waiting, Running, Ended };
  enum class Loop : std::uint8_t { Once, PingPong };

  // What the per-frame walk reads; callbacks live apart in `callbacks_`.
  struct Slot {
    engine::Ref<engine::Component> target;
    const engine::GameObject* owner = nullptr;  // identity only, for Cancel(object)
    // Addresses the walk touches for this tween (the target and its liveness token), read
    // ahead of time as prefetch hints only; never dereferenced.
    const void* hint[2] = {nullptr, nullptr};
    int id = 0;
    Property property = Property::Value;
    State state = State::Ended;
    Loop loop = Loop::Once;
    tween::Ease ease = tween::Ease::NotUsed;
    bool hasTarget = false;
    bool unscaled = false;
    bool fromGiven = false;
    bool relative = false;      // `to` holds an offset until the tween starts
    bool skipFirst = false;     // created during the frame being updated
    bool hasOnUpdate = false;
    float wait = 0;             // delay left, seconds
    float t = 0;                // seconds into the current leg (once) or round trip
    float duration = 0;
    float perLeg = 0;           // 1 / the duration of one way, set when the tween starts
    int tripsLeft = -1;         // ping-pong round trips left; -1 forever
    std::array<float, 4> from{};
    std::array<float, 4> to{};
  };
  struct Callbacks {
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    std::function<void(float)> onValue;
  };
  struct Entry {
    int id;
    std::uint32_t slot;
  };
  // Callbacks run with the walk depth raised, so that no slot is recycled under them.
  struct Walk {
    explicit Walk(Tweener& t) : tweener(t) { ++t.depth_; }
    ~Walk() { --tweener.depth_; }
    Tweener& tweener;
  };

  explicit Tweener(engine::Engine& engine);

  std::uint32_t Add(Property property, engine::Component* target, const engine::GameObject* owner,
                    const float* to, float seconds);
  template <class V>
  Builder<V> Make(Property property, engine::Component* target, const engine::GameObject* owner, const V& to,
                  float seconds) {
    const std::uint32_t slot = Add(property, target, owner, &Floats<V>::Of(to)[0], seconds);
    return Builder<V>(*this, slot, slots_[slot].id);
  }
  // The slot of tween `id` if it has not ended, else nullptr; for the builder.
  Slot* Editable(std::uint32_t slot, int id);
  Callbacks* EditableCallbacks(std::uint32_t slot, int id);
  const Entry* Find(int id) const;
  bool Alive(const Slot& s) const { return !s.hasTarget || s.target.Get() != nullptr; }

  void Begin(Slot& s, engine::Component* target);
  // Moves the clock of a running tween on; sets the progress u of its way and returns
  // whether it has reached its end.
  static bool Step(Slot& s, float seconds, float& u);
  // `e` (the eased fraction) of the way from `from` to `to`, in all four lanes.
  static std::array<float, 4> Mix(const Slot& s, float e);
  // Writes the value at `e`; may run onValue.
  void Apply(std::uint32_t slot, engine::Component* target, float e);
  // Apply(), then on-update, then, when `done`, the end with on-complete.
  void Advance(std::uint32_t slot, engine::Component* target, float e, bool done);
  void End(std::uint32_t slot, bool callOnComplete);
  void Retire(Slot& s);
  void Compact();
  // Runs a callback; logs what it throws and returns false then.
  template <class Fn, class... Args>
  bool Call(int id, const char* what, Fn& fn, Args... args);
  void FrameUpdate();

  engine::Engine& engine_;
  std::vector<Slot> slots_;
  std::deque<Callbacks> callbacks_;    // parallel to slots_; a deque keeps them in place
  std::vector<std::uint32_t> free_;    // recycled slots
  std::vector<Entry> active_;          // by increasing id, ended ones until compacted
  std::vector<std::uint32_t> retiring_;  // scratch of Compact()
  int nextId_ = 1;
  int running_ = 0;
  int ended_ = 0;                      // ended entries waiting in active_
  int depth_ = 0;                      // updates, completions and callbacks under way
  std::int64_t lastUpdateFrame_ = 0;
};

/// See Tweener. Call once at start-up, before the first frame that uses tweens.
Tweener& Install(engine::Engine& engine);

}  // namespace tween
