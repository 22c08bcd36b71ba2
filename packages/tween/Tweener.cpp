/*
 * Drives values of engine objects, or plain floats handed to callbacks, from a start to an end
 * over time. Add() appends each tween to two parallel lists, runs_ for what every step touches and
 * infos_ for the rest, and the builder's setters edit the entry in place. Once per frame Update()
 * walks the list: tweens in mid-run take a path specialised by property, loop and clock, while
 * starting, ending and callbacks go through slower steps. An ended tween stays behind as a hole,
 * so indices hold during callbacks; Settle() later frees its callbacks and closes the lists up.
 */
#include "packages/tween/Tweener.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace tween {
namespace {

constexpr float kTimeEpsilon = 1e-5f;  // seconds; see Tweener.h
// Keeps a round trip above zero length, since EndTrips() divides by it.
constexpr float kMinLeg = 1e-4f;       // seconds, shortest way of a ping-pong tween
// With this many tweens and more, their targets outgrow the caches: the walk asks for each
// target a few tweens ahead of its turn. Below, the asking costs more than it saves.
constexpr std::size_t kPrefetchFrom = 32768;  // tweens
constexpr std::size_t kPrefetchAhead = 16;    // tweens

using engine::Component;

// These casts are unchecked: the Property stored beside the component is what vouches for its
// type, so the two must be set together, as the starting calls do.
const engine::Transform& T(const Component* c) { return *static_cast<const engine::Transform*>(c); }
engine::Transform& T(Component* c) { return *static_cast<engine::Transform*>(c); }
const engine::RectTransform& R(const Component* c) { return *static_cast<const engine::RectTransform*>(c); }
engine::RectTransform& R(Component* c) { return *static_cast<engine::RectTransform*>(c); }
const engine::Graphic& G(const Component* c) { return *static_cast<const engine::Graphic*>(c); }
engine::Graphic& G(Component* c) { return *static_cast<engine::Graphic*>(c); }
const engine::CanvasGroup& CG(const Component* c) { return *static_cast<const engine::CanvasGroup*>(c); }
engine::CanvasGroup& CG(Component* c) { return *static_cast<engine::CanvasGroup*>(c); }

// How each property is read and written. A value tween has no property: its value is always
// given and goes to its callback.
void Read(Property p, const Component* c, float* o) {
  // Fills only the lanes the property has and leaves the others as they were.
  switch (p) {
    case Property::LocalPosition: {
      const glm::vec3& v = T(c).localPosition();
      o[0] = v.x, o[1] = v.y, o[2] = v.z;
      return;
    }
    case Property::AnchoredPosition: {
      const glm::vec2& v = R(c).anchoredPosition;
      o[0] = v.x, o[1] = v.y;
      return;
    }
    case Property::AnchoredX:
      o[0] = R(c).anchoredPosition.x;
      return;
    case Property::AnchoredY:
      o[0] = R(c).anchoredPosition.y;
      return;
    case Property::LocalScale: {
      const glm::vec3& v = T(c).localScale();
      o[0] = v.x, o[1] = v.y, o[2] = v.z;
      return;
    }
    case Property::Color: {
      const engine::Color& k = G(c).color;
      o[0] = k.r, o[1] = k.g, o[2] = k.b, o[3] = k.a;
      return;
    }
    case Property::Alpha:
      o[0] = G(c).color.a;
      return;
    case Property::CanvasGroupAlpha:
      o[0] = CG(c).alpha;
      return;
    case Property::Value:
      return;
  }
}

// Writes the value to `field`, the property's place in its target (FieldOf()). A transform's
// values go through its setters, which tell the physics world of the move.
inline void Write(Property p, void* field, const std::array<float, 4>& v) {
  switch (p) {
    case Property::LocalPosition:
      static_cast<engine::Transform*>(field)->set_localPosition(glm::vec3(v[0], v[1], v[2]));
      return;
    case Property::LocalScale:
      static_cast<engine::Transform*>(field)->set_localScale(glm::vec3(v[0], v[1], v[2]));
      return;
    case Property::AnchoredPosition:
      *static_cast<glm::vec2*>(field) = glm::vec2(v[0], v[1]);
      return;
    case Property::Color:
      *static_cast<engine::Color*>(field) = engine::Color(v[0], v[1], v[2], v[3]);
      return;
    case Property::AnchoredX:
    case Property::AnchoredY:
    case Property::Alpha:
    case Property::CanvasGroupAlpha:
      *static_cast<float*>(field) = v[0];
      return;
    case Property::Value:
      return;
  }
  __builtin_unreachable();  // a Property is always one of the above
}

// Where in its target a property lies: what Write() writes to (for a transform's values, the
// transform itself).
void* FieldOf(Property p, Component* c) {
  switch (p) {
    case Property::LocalPosition:
      // Returned as a Transform pointer, not as the Component it came from: Write() casts the void
      // pointer straight back to Transform, and a void pointer must be cast back to the type it
      // was made from.
      return &T(c);
    case Property::AnchoredPosition:
      return &R(c).anchoredPosition;
    case Property::AnchoredX:
      return &R(c).anchoredPosition.x;
    case Property::AnchoredY:
      return &R(c).anchoredPosition.y;
    case Property::LocalScale:
      return &T(c);
    case Property::Color:
      return &G(c).color;
    case Property::Alpha:
      return &G(c).color.a;
    case Property::CanvasGroupAlpha:
      return &CG(c).alpha;
    case Property::Value:
      return nullptr;
  }
  return nullptr;
}

// `e` (the eased fraction) of the way from `from` to `to`, in all four lanes: one fixed-size
// loop the compiler turns into one vector step.
inline std::array<float, 4> Mix(const std::array<float, 4>& from, const std::array<float, 4>& to, float e) {
  std::array<float, 4> v = to;  // exactly the end value at the end
  if (e != 1.0f) {
    for (int k = 0; k < 4; ++k) v[k] = from[k] + (to[k] - from[k]) * e;
  }
  return v;
}

// Floats a property holds.
int Lanes(Property p) {
  switch (p) {
    case Property::LocalPosition:
    case Property::LocalScale:
      return 3;
    case Property::AnchoredPosition:
      return 2;
    case Property::Color:
      return 4;
    default:
      return 1;
  }
}

// Out-of-range curves (a bad cast from data) are stored as NotUsed, which evaluates the same.
std::uint8_t EaseCode(Ease ease) {
  const auto index = static_cast<unsigned>(ease);
  return static_cast<std::uint8_t>(index < static_cast<unsigned>(kEaseCount) ? index
                                                                             : static_cast<unsigned>(Ease::NotUsed));
}

float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }  // NaN -> 0

}  // namespace

// ---- installation ----

Tweener& Install(engine::Engine& engine) {
  // Installing twice returns the first Tweener. A second hook would advance every tween twice per
  // frame.
  if (Tweener* installed = Tweener::Find(engine)) return *installed;
  Tweener& tweener = engine.Install(std::unique_ptr<Tweener>(new Tweener(engine)));
  engine.AddHook(engine::FrameStage::AfterLateUpdate, [&tweener] { tweener.FrameUpdate(); });
  return tweener;
}

Tweener& Tweener::Of(const engine::Engine& engine) {
  Tweener* tweener = Find(engine);
  assert(tweener && "tween::Install(engine) was not called");
  return *tweener;
}

Tweener* Tweener::Find(const engine::Engine& engine) { return engine.Find<Tweener>(); }

// curves_ is indexed by the code EaseCode() stores, which is always below kEaseCount. Starting
// lastUpdateFrame_ at the current frame keeps Add() from marking tweens with kSkipFirst until the
// frame count has moved on.
Tweener::Tweener(engine::Engine& engine) : engine_(engine), lastUpdateFrame_(engine.time().frameCount()) {
  for (int k = 0; k < kEaseCount; ++k) curves_[static_cast<std::size_t>(k)] = CurveOf(static_cast<Ease>(k));
}

Tweener::~Tweener() = default;

void Tweener::FrameUpdate() {
  const engine::Time& time = engine_.time();
  Update(time.deltaTime(), time.unscaledDeltaTime());
}

// ---- starting ----

std::size_t Tweener::Add(Property property, engine::Component* target, const engine::GameObject* owner, const float* to,
                         float seconds) {
  // Callback slots are reused once Recycle() has emptied them. Info keeps a raw pointer to its
  // slot, so callbacks_ has to be a container that leaves its elements in place as it grows.
  Callbacks* calls;
  if (!free_.empty()) {
    calls = free_.back();
    free_.pop_back();
  } else {
    calls = &callbacks_.emplace_back();
  }
  const std::size_t at = runs_.size();
  Run& r = runs_.emplace_back();
  Info& info = infos_.emplace_back();
  if (target) {
    r.field = FieldOf(property, target);
    r.alive = target->Anchor();
    r.token = target->Anchor().get();  // the token shares its block with the counts `alive` reads
    r.hasTarget = true;
    info.target = target;
  }
  r.property = property;
  r.leg = NonNegative(seconds);
  // `to` must point to four floats, whatever the property; Floats pads the unused lanes with
  // zeros.
  std::copy(to, to + 4, r.to.begin());
  // Every tween starts out waiting, even with no delay, so that its first step goes through
  // StepSlow() and Begin(), which read the start value and work out perLeg.
  std::uint8_t gate = kWaiting;
  // Inside a frame whose tween update has not run yet, that frame's time passed before the
  // tween existed.
  if (engine_.time().frameCount() > lastUpdateFrame_) gate |= kSkipFirst;
  SetGate(r, gate);
  // Ids only grow and entries are only appended, which keeps infos_ sorted by id. Find() and
  // CompleteAll() depend on that order.
  info.id = nextId_++;
  info.calls = calls;
  info.owner = owner;
  ++running_;
  return at;
}

Builder<glm::vec3> Tweener::MoveLocalTo(engine::GameObject& object, glm::vec3 to, float seconds) {
  return Make(Property::LocalPosition, &object.transform(), &object, to, seconds);
}

Builder<glm::vec3> Tweener::MoveBy(engine::GameObject& object, glm::vec3 delta, float seconds) {
  // A UI object is moved by its anchored position. The delta is stored as if it were the end
  // value, and the relative flag tells Begin() to turn it into one.
  const bool ui = dynamic_cast<engine::RectTransform*>(&object.transform()) != nullptr;
  Builder<glm::vec3> b =
      Make(ui ? Property::AnchoredPosition : Property::LocalPosition, &object.transform(), &object, delta, seconds);
  infos_[b.at_].relative = true;
  return b;
}

Builder<glm::vec2> Tweener::MoveAnchoredTo(engine::RectTransform& rect, glm::vec2 to, float seconds) {
  return Make(Property::AnchoredPosition, &rect, &rect.gameObject(), to, seconds);
}

Builder<float> Tweener::MoveAnchoredXTo(engine::RectTransform& rect, float x, float seconds) {
  return Make(Property::AnchoredX, &rect, &rect.gameObject(), x, seconds);
}

Builder<float> Tweener::MoveAnchoredYTo(engine::RectTransform& rect, float y, float seconds) {
  return Make(Property::AnchoredY, &rect, &rect.gameObject(), y, seconds);
}

Builder<glm::vec3> Tweener::ScaleTo(engine::GameObject& object, glm::vec3 to, float seconds) {
  return Make(Property::LocalScale, &object.transform(), &object, to, seconds);
}

Builder<glm::vec3> Tweener::ScaleTo(engine::GameObject& object, float uniform, float seconds) {
  return ScaleTo(object, glm::vec3(uniform), seconds);
}

Builder<engine::Color> Tweener::ColorTo(engine::Graphic& graphic, engine::Color to, float seconds) {
  return Make(Property::Color, &graphic, &graphic.gameObject(), to, seconds);
}

Builder<float> Tweener::AlphaTo(engine::Graphic& graphic, float alpha, float seconds) {
  return Make(Property::Alpha, &graphic, &graphic.gameObject(), alpha, seconds);
}

Builder<float> Tweener::AlphaTo(engine::CanvasGroup& group, float alpha, float seconds) {
  return Make(Property::CanvasGroupAlpha, &group, &group.gameObject(), alpha, seconds);
}

Builder<float> Tweener::Value(float from, float to, float seconds, std::function<void(float)> onValue) {
  Builder<float> b = Make(Property::Value, nullptr, nullptr, to, seconds);
  // A value tween has no property that Begin() could read, so its start must be marked as given.
  b.From(from);
  infos_[b.at_].calls->onValue = std::move(onValue);
  return b;
}

Builder<float> Tweener::Value(engine::GameObject& owner, float from, float to, float seconds,
                              std::function<void(float)> onValue) {
  // The owner's transform lives exactly as long as the owner: it stands for it.
  Builder<float> b = Make(Property::Value, &owner.transform(), &owner, to, seconds);
  b.From(from);
  infos_[b.at_].calls->onValue = std::move(onValue);
  return b;
}

// ---- the builder's access ----

std::size_t Tweener::Editable(std::uint32_t at, int id) const {
  // Ids are never reused, so a matching id proves the entry is still this tween. Otherwise a
  // binary search finds it, and kNone for an ended or removed tween makes the setter do nothing.
  std::size_t i = at;  // where it started; closing the lists up may have moved it down
  if (!(i < infos_.size() && infos_[i].id == id)) i = Find(id);
  return i != kNone && !Ended(i) ? i : kNone;
}

void BuilderBase::SetEase(tween::Ease ease) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) tw.runs_[i].ease = EaseCode(ease);
}
void BuilderBase::SetDelay(float seconds) {
  Tweener& tw = *tweener_;
  // The wait is looked at only while kWaiting is set, so a delay given after the tween has started
  // changes nothing.
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) tw.infos_[i].wait = NonNegative(seconds);
}
void BuilderBase::SetPingPong(int roundTrips) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) {
    Tweener::Run& r = tw.runs_[i];
    r.loop = Tweener::Loop::PingPong;
    r.leg = std::max(r.leg, kMinLeg);
    // A count of -1 stands for endless: EndTrips() counts down only positive values.
    r.tripsLeft = roundTrips > 0 ? roundTrips : -1;
    // The gate itself is unchanged; this recomputes the path, which also encodes the loop kind.
    Tweener::SetGate(r, r.gate);
  }
}
void BuilderBase::SetUnscaled(bool unscaled) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) {
    Tweener::Run& r = tw.runs_[i];
    r.unscaled = unscaled;
    Tweener::SetGate(r, r.gate);
  }
}
void BuilderBase::SetFrom(const float* value) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) {
    std::copy(value, value + 4, tw.runs_[i].from.begin());
    tw.infos_[i].fromGiven = true;
  }
}
void BuilderBase::SetOnComplete(std::function<void()> fn) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) tw.infos_[i].calls->onComplete = std::move(fn);
}
void BuilderBase::SetOnUpdate(std::function<void(float)> fn) {
  Tweener& tw = *tweener_;
  if (const std::size_t i = tw.Editable(at_, id_); i != Tweener::kNone) {
    Tweener::Run& r = tw.runs_[i];
    Tweener::Info& info = tw.infos_[i];
    // Read before the move below, which may leave `fn` empty. The gate bit keeps a tween with an
    // on-update off the plain paths for its whole life, since those never call it; an empty
    // function takes the bit away again.
    info.hasOnUpdate = static_cast<bool>(fn);
    Tweener::SetGate(r, info.hasOnUpdate ? r.gate | Tweener::kOnUpdate : r.gate & ~Tweener::kOnUpdate);
    info.calls->onUpdate = std::move(fn);
  }
}

// ---- running ----

template <class Fn, class... Args>
bool Tweener::Call(int id, const char* what, Fn& fn, Args... args) {
  // Raises depth_ for the length of the call, so that a nested CompleteAll() does not settle: no
  // entry moves and no callback slot is emptied while its function may still be running.
  Walk walk(*this);
  return engine_.logger().Guard([&] { return "Tween " + std::to_string(id) + " " + what; }, [&] { fn(args...); });
}

// Every change of gate, loop or clock must pass through here so that the path agrees with them.
// With any gate bit set the path is kSlowPath. Otherwise it is a number unique to the combination:
// property value 2, ping-pong, real time gives 4 * 2 + 2 * 1 + 1 = 11.
void Tweener::SetGate(Run& r, int gate) {
  r.gate = static_cast<std::uint8_t>(gate);
  r.path = gate != 0 ? kSlowPath
                     : static_cast<std::uint8_t>(4 * static_cast<int>(r.property) + 2 * static_cast<int>(r.loop) +
                                                 static_cast<int>(r.unscaled));
}

// Marks the entry as a hole without removing it. Callers first make sure it has not ended: a
// second call would count the hole twice and put its callback slot on the free list twice, to be
// shared by two later tweens. The callbacks are left intact because one of them may be the caller.
void Tweener::Retire(std::size_t at) {
  Run& r = runs_[at];
  SetGate(r, r.gate | kEnded);
  ++holes_;
  --running_;
  retiring_.push_back(Retiring{infos_[at].id, infos_[at].calls});
}

void Tweener::Begin(std::size_t at) {
  Run& r = runs_[at];
  Info& info = infos_[at];
  engine::Component* target = info.target;
  // Read now rather than in Add(), so a delayed tween starts from wherever the property has got to
  // by the end of its delay.
  if (!info.fromGiven) Read(r.property, target, r.from.data());
  if (info.relative) {
    // The offset is turned by the object's rotation at this moment. All three components take part
    // in the rotation, but only the lanes of the property become an end value: two for an anchored
    // position.
    const glm::vec3 offset = T(target).localRotation() * glm::vec3(r.to[0], r.to[1], r.to[2]);
    for (int k = 0; k < Lanes(r.property); ++k) r.to[k] = r.from[k] + offset[k];
    info.relative = false;
  }
  r.perLeg = r.leg > 0.0f ? 1.0f / r.leg : 0.0f;  // a tween of no duration ends at its first step
  SetGate(r, r.gate & ~kWaiting);
}

void Tweener::Apply(std::size_t at, float e) {
  const Run& r = runs_[at];
  const std::array<float, 4> v = Mix(r.from, r.to, e);
  if (r.property != Property::Value) {
    Write(r.property, r.field, v);
    return;
  }
  // The id is copied first, and `r` is not used after the call: the callback may start tweens and
  // so move the lists.
  const int id = infos_[at].id;
  auto& onValue = infos_[at].calls->onValue;
  // A callback that threw ends its tween without on-complete. It may also have cancelled the tween
  // before throwing, hence the check before Retire().
  if (onValue && !Call(id, "OnValue", onValue, v[0]) && !Ended(at)) Retire(at);
}

// Takes the whole round trips off r.t and returns true when none are left. With a trip of 1 s, t =
// 2.3 and 3 trips left, floor gives 2, so t becomes 0.3 and 1 trip remains.
bool Tweener::EndTrips(Run& r, float trip) {
  const float trips = std::floor((r.t + kTimeEpsilon) / trip);
  // The tolerance can count a trip that is a hair short, which would leave a tiny negative time.
  r.t = std::max(0.0f, r.t - trips * trip);
  if (r.tripsLeft > 0) {
    // Capped because converting a float too large for an int is undefined behaviour.
    r.tripsLeft -= static_cast<int>(std::min(trips, 1e9f));
    if (r.tripsLeft <= 0) return true;
  }
  return false;
}

inline bool Tweener::Step(Run& r, float seconds, float& u) {
  r.t += seconds;
  if (r.loop == Loop::Once) {
    // Summed frame times rarely hit the duration exactly. The tolerance ends a 0.3 s tween at
    // 0.299995 s instead of giving it one more frame.
    const bool done = r.t + kTimeEpsilon >= r.leg;
    u = done ? 1.0f : r.t * r.perLeg;
    return done;
  }
  // For a leg of 0.5 s the trip is 1 s and perLeg is 2. At t = 0.7 the tween is on its way back,
  // and u = (1 - 0.7) * 2 = 0.6.
  const float trip = 2.0f * r.leg;
  if (r.t + kTimeEpsilon >= trip && EndTrips(r, trip)) {
    u = 0.0f;  // a finished ping-pong rests at its start
    return true;
  }
  // The way back is the way there played backwards.
  u = (r.t <= r.leg ? r.t : trip - r.t) * r.perLeg;
  return false;
}

// The specialised counterpart of Step(), whose timing it must match, since a tween passes from one
// to the other. It never runs a callback: whatever needs one, or has lost its target, is reported
// to the caller through the result.
template <Property P, Tweener::Loop L>
[[gnu::always_inline]] inline Tweener::Stepped Tweener::StepPlain(Run& r, float seconds, float& e) const {
  if constexpr (P == Property::Value) {
    // Dead() rather than alive.expired(), because a value tween may have no owner, and an empty
    // weak pointer counts as expired. Returning before the time is added leaves the run untouched
    // for StepSlow().
    if (r.Dead()) return Stepped::Slow;  // its owner is gone
  } else {
    if (r.alive.expired()) return Stepped::Slow;
  }
  r.t += seconds;
  float u;
  if constexpr (L == Loop::Once) {
    if (r.t + kTimeEpsilon >= r.leg) {
      // The end value is not written here; Advance() writes it before it calls on-update and
      // on-complete.
      e = Ease01(r.ease, 1.0f);
      return Stepped::Ended;
    }
    u = r.t * r.perLeg;
  } else {
    const float trip = 2.0f * r.leg;
    if (r.t + kTimeEpsilon >= trip && EndTrips(r, trip)) [[unlikely]] {
      e = Ease01(r.ease, 0.0f);
      return Stepped::Ended;
    }
    u = (r.t <= r.leg ? r.t : trip - r.t) * r.perLeg;
  }
  e = Ease01(r.ease, u);
  if constexpr (P == Property::Value) {
    return Stepped::Value;
  } else {
    Write(P, r.field, Mix(r.from, r.to, e));
    return Stepped::Written;
  }
}

void Tweener::Advance(std::size_t at, float e, bool done) {
  // Indices stay valid under callbacks (the lists only grow while the depth is raised);
  // references into them do not.
  const bool hasOnUpdate = infos_[at].hasOnUpdate;
  const int id = infos_[at].id;
  // This reference, unlike one into runs_ or infos_, outlasts callbacks: slots stay where they
  // are, and Recycle() does not empty them during a walk.
  Callbacks& calls = *infos_[at].calls;
  Apply(at, e);
  if (hasOnUpdate && !Ended(at) && !Call(id, "OnUpdate", calls.onUpdate, e) && !Ended(at)) Retire(at);
  // Checked again because the callbacks above may have cancelled the tween, and an ended one must
  // not get its on-complete.
  if (done && !Ended(at)) End(at, true);
}

void Tweener::End(std::size_t at, bool callOnComplete) {
  const int id = infos_[at].id;
  Callbacks& calls = *infos_[at].calls;
  // Retired before on-complete runs, so a callback that cancels its own id finds nothing to cancel
  // and on-complete cannot run twice.
  Retire(at);
  if (callOnComplete && calls.onComplete) Call(id, "OnComplete", calls.onComplete);
}

// Handles whatever the plain paths cannot: holes, the skipped first frame, dead targets, delays,
// the start, and tweens with an on-update. Once the gate is clear, the next frame takes a plain
// path.
void Tweener::StepSlow(std::size_t at, float deltaTime, float unscaledDeltaTime) {
  Run& r = runs_[at];
  if (r.gate & kEnded) return;
  if (r.gate & kSkipFirst) {
    SetGate(r, r.gate & ~kSkipFirst);
    return;
  }
  // Must come before Begin() and Write(), which reach into the target.
  if (r.Dead()) {
    Retire(at);  // the target was destroyed: end quietly
    return;
  }
  float step = r.unscaled ? unscaledDeltaTime : deltaTime;
  Info& info = infos_[at];
  if (r.gate & kWaiting) {
    info.wait -= step;
    if (info.wait > kTimeEpsilon) return;
    // With 0.010 s left to wait and a step of 0.016 s, the wait drops to -0.006, so the tween
    // starts 0.006 s in and loses no time to the frame rate.
    step = std::max(0.0f, -info.wait);  // what the frame had left after the delay
    info.wait = 0;
    Begin(at);
  }
  float u;
  const bool done = Step(r, step, u);
  const float e = Ease01(r.ease, u);
  // A step in mid-run with no callback to make is written directly; the others go through
  // Advance().
  if (!done && r.property != Property::Value && !(r.gate & kOnUpdate)) {
    Write(r.property, r.field, Mix(r.from, r.to, e));
    return;
  }
  Advance(at, e, done);
}

// The plain paths, as TT_PATH(code, property, loop, clock) with clock 0 (game) or 1 (real).
#define TT_PATHS_OF(P)                                           \
  TT_PATH(4 * static_cast<int>(Property::P), P, Once, 0)         \
  TT_PATH(4 * static_cast<int>(Property::P) + 1, P, Once, 1)     \
  TT_PATH(4 * static_cast<int>(Property::P) + 2, P, PingPong, 0) \
  TT_PATH(4 * static_cast<int>(Property::P) + 3, P, PingPong, 1)
// Every Property needs a row here. The switch in StepAll() treats a path with no case as
// unreachable, which is undefined behaviour if it ever occurs.
#define TT_PATHS                \
  TT_PATHS_OF(LocalPosition)    \
  TT_PATHS_OF(AnchoredPosition) \
  TT_PATHS_OF(AnchoredX)        \
  TT_PATHS_OF(AnchoredY)        \
  TT_PATHS_OF(LocalScale)       \
  TT_PATHS_OF(Color)            \
  TT_PATHS_OF(Alpha)            \
  TT_PATHS_OF(CanvasGroupAlpha) \
  TT_PATHS_OF(Value)

// Steps neighbouring runs for as long as they share one path, so that the switch in StepAll() is
// taken once per stretch and not once per tween. When a step returns anything but Written, the
// result still points at that run; otherwise it points at the next run to handle, or at the end.
template <Property P, Tweener::Loop L, int kClock, bool kPrefetch>
[[gnu::always_inline]] inline Tweener::Run* Tweener::RunPlain(Run* r, Run* end, const float* clocks, Stepped& stepped,
                                                              float& e) const {
  constexpr std::uint8_t kPath = static_cast<std::uint8_t>(4 * static_cast<int>(P) + 2 * static_cast<int>(L) + kClock);
  const float seconds = clocks[kClock];
  do {
    // The bound keeps the look-ahead from reading past the runs of this walk.
    if (kPrefetch && end - r > static_cast<std::ptrdiff_t>(kPrefetchAhead)) {
      __builtin_prefetch(r[kPrefetchAhead].field);
      __builtin_prefetch(r[kPrefetchAhead].token);
    }
    stepped = StepPlain<P, L>(*r, seconds, e);
    if (stepped != Stepped::Written) return r;
  } while (++r != end && r->path == kPath);
  return r;
}

// Finishes a step that RunPlain() or the slow path handed over. A Value result only needs its
// callback, an Ended one still has its last value to write, and a Slow one has not been advanced
// at all, so it gets both clocks to choose from.
void Tweener::StepOff(std::size_t at, Stepped stepped, float e, const float* clocks) {
  if (stepped == Stepped::Value) {
    const int id = infos_[at].id;
    auto& onValue = infos_[at].calls->onValue;
    if (onValue && !Call(id, "OnValue", onValue, Mix(runs_[at].from, runs_[at].to, e)[0]) && !Ended(at)) Retire(at);
  } else if (stepped == Stepped::Ended) {
    Advance(at, e, true);
  } else {
    StepSlow(at, clocks[0], clocks[1]);
  }
}

template <bool kPrefetch>
void Tweener::StepAll(std::size_t n, const float* clocks) {
  Run* r = runs_.data();
  Run* end = r + n;
  while (r != end) {
    float e = 0;
    Stepped stepped;
    switch (r->path) {
#define TT_PATH(code, P, L, clock)                                                    \
  case code:                                                                          \
    r = RunPlain<Property::P, Loop::L, clock, kPrefetch>(r, end, clocks, stepped, e); \
    break;
      TT_PATHS
#undef TT_PATH
      case kSlowPath:
        // Holes are passed over here, which spares them the detour through StepOff() and the
        // recomputed pointers.
        if (r->gate & kEnded) {  // a hole
          ++r;
          continue;
        }
        stepped = Stepped::Slow;
        break;
      default:
        __builtin_unreachable();
    }
    if (stepped == Stepped::Written) continue;  // at the end or at another path
    // Callbacks may add tweens, moving the list: its indices hold, pointers into it do not.
    const std::size_t i = static_cast<std::size_t>(r - runs_.data());
    StepOff(i, stepped, e, clocks);
    r = runs_.data() + i + 1;
    end = runs_.data() + n;
  }
}

void Tweener::Update(float deltaTime, float unscaledDeltaTime) {
  assert(depth_ == 0 && "Tweener::Update must not be called from a tween callback");
  // Set before any callback runs. A tween started by a callback then does not get kSkipFirst; it
  // already misses this walk and would otherwise miss the next one too.
  lastUpdateFrame_ = engine_.time().frameCount();
  const float clocks[2] = {deltaTime, unscaledDeltaTime};  // by Run::unscaled
  {
    Walk walk(*this);
    const std::size_t n = runs_.size();  // tweens added by callbacks wait for the next frame
    if (n < kPrefetchFrom) {
      StepAll<false>(n, clocks);
    } else {
      StepAll<true>(n, clocks);
    }
  }
  // Outside the block above, because Recycle() and Compact() require that no walk is in progress.
  Settle();
}

void Tweener::Settle() {
  Recycle();
  // The holes are closed up once there are as many as tweens: closing up then costs little
  // per frame even when tweens end all the time.
  if (holes_ > 0 && 2 * holes_ >= runs_.size()) Compact();
}

void Tweener::Recycle() {
  assert(depth_ == 0);
  if (retiring_.empty()) return;
  const auto byId = [](const Retiring& a, const Retiring& b) { return a.id < b.id; };
  // Sorting by id makes the callbacks, and whatever they captured, go away in the order the tweens
  // were started rather than the order they ended.
  if (!std::is_sorted(retiring_.begin(), retiring_.end(), byId)) std::sort(retiring_.begin(), retiring_.end(), byId);
  // Tweens that the destructors below end are recycled the next time.
  const std::size_t count = retiring_.size();
  {
    // Destroying a callback can destroy captured objects whose destructors start or cancel tweens.
    // The raised depth keeps that from settling again in the middle, and the loop goes by index
    // because retiring_ may grow and move.
    Walk walk(*this);
    for (std::size_t k = 0; k < count; ++k) {
      Callbacks& c = *retiring_[k].calls;
      c.onComplete = nullptr;
      c.onUpdate = nullptr;
      c.onValue = nullptr;
      // Offered for reuse only once all three functions are gone, so a tween started by one of
      // those destructors cannot receive a slot that is still being emptied.
      free_.push_back(&c);
    }
  }
  retiring_.erase(retiring_.begin(), retiring_.begin() + static_cast<std::ptrdiff_t>(count));
}

// Slides the remaining entries down over the holes, keeping both lists parallel and in id order.
// Positions remembered by builders may go stale, which Editable() allows for.
void Tweener::Compact() {
  assert(depth_ == 0);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (Ended(i)) continue;
    if (kept != i) {
      runs_[kept] = std::move(runs_[i]);
      infos_[kept] = infos_[i];
    }
    ++kept;
  }
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(kept), runs_.end());
  infos_.erase(infos_.begin() + static_cast<std::ptrdiff_t>(kept), infos_.end());
  holes_ = 0;
}

// ---- operations ----

std::size_t Tweener::Find(int id) const {
  const auto it =
      std::lower_bound(infos_.begin(), infos_.end(), id, [](const Info& info, int v) { return info.id < v; });
  return it != infos_.end() && it->id == id ? static_cast<std::size_t>(it - infos_.begin()) : kNone;
}

bool Tweener::Cancel(int id, bool callOnComplete) {
  const std::size_t at = Find(id);
  if (at == kNone || Ended(at)) return false;
  // A tween whose target is gone is retired without on-complete and reported as not having run.
  if (!Alive(runs_[at])) {
    Retire(at);
    return false;
  }
  End(at, callOnComplete);
  return true;
}

int Tweener::Cancel(const engine::GameObject& object, bool callOnComplete) {
  int count = 0;
  const std::size_t n = runs_.size();  // tweens their callbacks start are kept
  for (std::size_t i = 0; i < n; ++i) {
    if (Ended(i) || infos_[i].owner != &object) continue;
    // Owners are compared by address, and a new object may occupy the address of a destroyed one.
    // This check keeps the old object's tweens from being counted or completed for the new one.
    if (!Alive(runs_[i])) {
      Retire(i);
      continue;
    }
    End(i, callOnComplete);
    ++count;
  }
  return count;
}

int Tweener::CompleteAll() {
  const int last = nextId_ - 1;  // tweens started by the callbacks below are not completed
  int count = 0;
  {
    Walk walk(*this);
    // Ids ascend along the list, so the first id beyond `last` ends the walk.
    for (std::size_t i = 0; i < runs_.size() && infos_[i].id <= last; ++i) {
      if (Ended(i)) continue;
      if (runs_[i].Dead()) {
        Retire(i);
        continue;
      }
      // A tween still in its delay has no start value yet, and a relative one has no end value.
      // Punch needs the start even here, as its fraction at 1 is 0.
      if (runs_[i].gate & kWaiting) Begin(i);
      Apply(i, Ease01(runs_[i].ease, 1.0f));
      if (Ended(i)) continue;  // its value callback threw
      End(i, true);
      ++count;
    }
  }
  // When called from a callback, settling is left to the outermost walk's caller.
  if (depth_ == 0) Settle();
  return count;
}

bool Tweener::IsTweening(int id) const {
  const std::size_t at = Find(id);
  return at != kNone && !Ended(at) && Alive(runs_[at]);
}

bool Tweener::IsTweening(const engine::GameObject& object) const {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    // `owner` is only compared, never followed, because it may point to an object that no longer
    // exists.
    if (!Ended(i) && infos_[i].owner == &object && Alive(runs_[i])) return true;
  }
  return false;
}

}  // namespace tween
