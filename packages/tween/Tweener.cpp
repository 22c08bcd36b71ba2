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
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/core/RectTransform.h"

namespace tween {
namespace {

constexpr float kTimeEpsilon = 1e-5f;  // seconds; see Tweener.h
constexpr float kMinLeg = 1e-4f;       // seconds, shortest way of a ping-pong tween
constexpr std::size_t kPrefetchAhead = 16;

using engine::Component;

// How a property is read and written: one row per Property, in the enum's order.
struct Channel {
  Property property;
  int size;                                     // floats
  void (*read)(const Component*, float* out);   // nullptr: the value is always given
  void (*write)(Component*, const float* in);   // nullptr: handed to onValue
  const void* (*field)(const Component*);       // where write() writes, for prefetching
};

const engine::Transform& T(const Component* c) { return *static_cast<const engine::Transform*>(c); }
engine::Transform& T(Component* c) { return *static_cast<engine::Transform*>(c); }
const engine::RectTransform& R(const Component* c) { return *static_cast<const engine::RectTransform*>(c); }
engine::RectTransform& R(Component* c) { return *static_cast<engine::RectTransform*>(c); }
const engine::Graphic& G(const Component* c) { return *static_cast<const engine::Graphic*>(c); }
engine::Graphic& G(Component* c) { return *static_cast<engine::Graphic*>(c); }
const engine::CanvasGroup& CG(const Component* c) { return *static_cast<const engine::CanvasGroup*>(c); }
engine::CanvasGroup& CG(Component* c) { return *static_cast<engine::CanvasGroup*>(c); }

constexpr Channel kChannels[] = {
    {Property::LocalPosition, 3,
     [](const Component* c, float* o) {
       const glm::vec3& p = T(c).localPosition();
       o[0] = p.x, o[1] = p.y, o[2] = p.z;
     },
     [](Component* c, const float* v) { T(c).set_localPosition(glm::vec3(v[0], v[1], v[2])); },
     [](const Component* c) -> const void* { return &T(c).localPosition(); }},
    {Property::AnchoredPosition, 2,
     [](const Component* c, float* o) {
       const glm::vec2& p = R(c).anchoredPosition;
       o[0] = p.x, o[1] = p.y;
     },
     [](Component* c, const float* v) { R(c).anchoredPosition = glm::vec2(v[0], v[1]); },
     [](const Component* c) -> const void* { return &R(c).anchoredPosition; }},
    {Property::AnchoredX, 1, [](const Component* c, float* o) { o[0] = R(c).anchoredPosition.x; },
     [](Component* c, const float* v) { R(c).anchoredPosition.x = v[0]; },
     [](const Component* c) -> const void* { return &R(c).anchoredPosition; }},
    {Property::AnchoredY, 1, [](const Component* c, float* o) { o[0] = R(c).anchoredPosition.y; },
     [](Component* c, const float* v) { R(c).anchoredPosition.y = v[0]; },
     [](const Component* c) -> const void* { return &R(c).anchoredPosition; }},
    {Property::LocalScale, 3,
     [](const Component* c, float* o) {
       const glm::vec3& s = T(c).localScale();
       o[0] = s.x, o[1] = s.y, o[2] = s.z;
     },
     [](Component* c, const float* v) { T(c).set_localScale(glm::vec3(v[0], v[1], v[2])); },
     [](const Component* c) -> const void* { return &T(c).localScale(); }},
    {Property::Color, 4,
     [](const Component* c, float* o) {
       const engine::Color& k = G(c).color;
       o[0] = k.r, o[1] = k.g, o[2] = k.b, o[3] = k.a;
     },
     [](Component* c, const float* v) { G(c).color = engine::Color(v[0], v[1], v[2], v[3]); },
     [](const Component* c) -> const void* { return &G(c).color; }},
    {Property::Alpha, 1, [](const Component* c, float* o) { o[0] = G(c).color.a; },
     [](Component* c, const float* v) { G(c).color.a = v[0]; },
     [](const Component* c) -> const void* { return &G(c).color; }},
    {Property::CanvasGroupAlpha, 1, [](const Component* c, float* o) { o[0] = CG(c).alpha; },
     [](Component* c, const float* v) { CG(c).alpha = v[0]; },
     [](const Component* c) -> const void* { return &CG(c).alpha; }},
    {Property::Value, 1, nullptr, nullptr, nullptr},
};

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kChannels); ++i) {
    if (static_cast<std::size_t>(kChannels[i].property) != i) return false;
  }
  return std::size(kChannels) == static_cast<std::size_t>(Property::Value) + 1;
}
static_assert(RowsInOrder(), "kChannels needs one row per Property, in the enum's order");

const Channel& ChannelOf(Property p) { return kChannels[static_cast<std::size_t>(p)]; }

float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }  // NaN -> 0

}  // namespace

// ---- installation ----

Tweener& Install(engine::Engine& engine) {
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

Tweener::Tweener(engine::Engine& engine) : engine_(engine), lastUpdateFrame_(engine.time().frameCount()) {}

Tweener::~Tweener() = default;

void Tweener::FrameUpdate() {
  const engine::Time& time = engine_.time();
  Update(time.deltaTime(), time.unscaledDeltaTime());
}

// ---- starting ----

std::uint32_t Tweener::Add(Property property, engine::Component* target, const engine::GameObject* owner,
                           const float* to, float seconds) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    callbacks_.emplace_back();
  }
  Slot& s = slots_[slot];
  s = Slot{};
  s.target.Reset(target);
  s.hasTarget = target != nullptr;
  if (target) {
    const Channel& ch = ChannelOf(property);
    s.hint[0] = ch.field ? ch.field(target) : nullptr;
    s.hint[1] = target->Anchor().get();  // the token shares its block with the counts Ref reads
  }
  s.owner = owner;
  s.id = nextId_++;
  s.property = property;
  s.state = State::Waiting;
  s.duration = NonNegative(seconds);
  std::copy(to, to + 4, s.to.begin());
  // Inside a frame whose tween update has not run yet, that frame's time passed before the
  // tween existed.
  s.skipFirst = engine_.time().frameCount() > lastUpdateFrame_;
  active_.push_back(Entry{s.id, slot});
  ++running_;
  return slot;
}

Builder<glm::vec3> Tweener::MoveLocalTo(engine::GameObject& object, glm::vec3 to, float seconds) {
  return Make(Property::LocalPosition, &object.transform(), &object, to, seconds);
}

Builder<glm::vec3> Tweener::MoveBy(engine::GameObject& object, glm::vec3 delta, float seconds) {
  const bool ui = dynamic_cast<engine::RectTransform*>(&object.transform()) != nullptr;
  Builder<glm::vec3> b =
      Make(ui ? Property::AnchoredPosition : Property::LocalPosition, &object.transform(), &object, delta, seconds);
  slots_[b.slot_].relative = true;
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
  b.From(from);
  callbacks_[b.slot_].onValue = std::move(onValue);
  return b;
}

Builder<float> Tweener::Value(engine::GameObject& owner, float from, float to, float seconds,
                              std::function<void(float)> onValue) {
  // The owner's transform lives exactly as long as the owner: it stands for it.
  Builder<float> b = Make(Property::Value, &owner.transform(), &owner, to, seconds);
  b.From(from);
  callbacks_[b.slot_].onValue = std::move(onValue);
  return b;
}

// ---- the builder's access ----

Tweener::Slot* Tweener::Editable(std::uint32_t slot, int id) {
  if (slot >= slots_.size()) return nullptr;
  Slot& s = slots_[slot];
  return s.id == id && s.state != State::Ended ? &s : nullptr;
}

Tweener::Callbacks* Tweener::EditableCallbacks(std::uint32_t slot, int id) {
  return Editable(slot, id) ? &callbacks_[slot] : nullptr;
}

void BuilderBase::SetEase(tween::Ease ease) {
  if (auto* s = tweener_->Editable(slot_, id_)) s->ease = ease;
}
void BuilderBase::SetDelay(float seconds) {
  if (auto* s = tweener_->Editable(slot_, id_)) s->wait = NonNegative(seconds);
}
void BuilderBase::SetPingPong(int roundTrips) {
  if (auto* s = tweener_->Editable(slot_, id_)) {
    s->loop = Tweener::Loop::PingPong;
    s->tripsLeft = roundTrips > 0 ? roundTrips : -1;
  }
}
void BuilderBase::SetUnscaled(bool unscaled) {
  if (auto* s = tweener_->Editable(slot_, id_)) s->unscaled = unscaled;
}
void BuilderBase::SetFrom(const float* value) {
  if (auto* s = tweener_->Editable(slot_, id_)) {
    std::copy(value, value + 4, s->from.begin());
    s->fromGiven = true;
  }
}
void BuilderBase::SetOnComplete(std::function<void()> fn) {
  if (auto* c = tweener_->EditableCallbacks(slot_, id_)) c->onComplete = std::move(fn);
}
void BuilderBase::SetOnUpdate(std::function<void(float)> fn) {
  if (auto* c = tweener_->EditableCallbacks(slot_, id_)) {
    tweener_->slots_[slot_].hasOnUpdate = static_cast<bool>(fn);
    c->onUpdate = std::move(fn);
  }
}

// ---- running ----

template <class Fn, class... Args>
bool Tweener::Call(int id, const char* what, Fn& fn, Args... args) {
  Walk walk(*this);
  return engine_.logger().Guard([&] { return "Tween " + std::to_string(id) + " " + what; }, [&] { fn(args...); });
}

std::array<float, 4> Tweener::Mix(const Slot& s, float e) {
  // All four lanes, used or not: one fixed-size loop the compiler turns into one vector step.
  std::array<float, 4> v = s.to;  // exactly the end value at the end
  if (e != 1.0f) {
    for (int k = 0; k < 4; ++k) v[k] = s.from[k] + (s.to[k] - s.from[k]) * e;
  }
  return v;
}

void Tweener::Retire(Slot& s) {
  s.state = State::Ended;
  ++ended_;
  --running_;
}

void Tweener::Begin(Slot& s, engine::Component* target) {
  const Channel& ch = ChannelOf(s.property);
  if (!s.fromGiven && ch.read) ch.read(target, s.from.data());
  if (s.relative) {
    const glm::vec3 offset = T(target).localRotation() * glm::vec3(s.to[0], s.to[1], s.to[2]);
    for (int k = 0; k < ch.size; ++k) s.to[k] = s.from[k] + offset[k];
    s.relative = false;
  }
  const float leg = s.loop == Loop::PingPong ? std::max(s.duration, kMinLeg) : s.duration;
  s.perLeg = leg > 0.0f ? 1.0f / leg : 0.0f;  // a tween of no duration ends at its first step
  s.state = State::Running;
}

void Tweener::Apply(std::uint32_t slot, engine::Component* target, float e) {
  Slot& s = slots_[slot];
  const Channel& ch = ChannelOf(s.property);
  const std::array<float, 4> v = Mix(s, e);
  if (ch.write) {
    ch.write(target, v.data());
    return;
  }
  auto& onValue = callbacks_[slot].onValue;
  if (onValue && !Call(s.id, "OnValue", onValue, v[0]) && slots_[slot].state != State::Ended) {
    Retire(slots_[slot]);
  }
}

bool Tweener::Step(Slot& s, float seconds, float& u) {
  s.t += seconds;
  if (s.loop == Loop::Once) {
    const bool done = s.t + kTimeEpsilon >= s.duration;
    u = done ? 1.0f : s.t * s.perLeg;
    return done;
  }
  const float leg = std::max(s.duration, kMinLeg);
  const float trip = 2.0f * leg;
  if (s.t + kTimeEpsilon >= trip) {
    const float trips = std::floor((s.t + kTimeEpsilon) / trip);
    s.t = std::max(0.0f, s.t - trips * trip);
    if (s.tripsLeft > 0) {
      s.tripsLeft -= static_cast<int>(std::min(trips, 1e9f));
      if (s.tripsLeft <= 0) {
        u = 0.0f;  // a finished ping-pong rests at its start
        return true;
      }
    }
  }
  // The way back is the way there played backwards.
  u = (s.t <= leg ? s.t : trip - s.t) * s.perLeg;
  return false;
}

void Tweener::Advance(std::uint32_t slot, engine::Component* target, float e, bool done) {
  const bool hasOnUpdate = slots_[slot].hasOnUpdate;
  const int id = slots_[slot].id;
  Apply(slot, target, e);  // slot references may dangle from here on: callbacks can add tweens
  if (hasOnUpdate && slots_[slot].state != State::Ended &&
      !Call(id, "OnUpdate", callbacks_[slot].onUpdate, e) && slots_[slot].state != State::Ended) {
    Retire(slots_[slot]);
  }
  if (done && slots_[slot].state != State::Ended) End(slot, true);
}

void Tweener::End(std::uint32_t slot, bool callOnComplete) {
  Slot& s = slots_[slot];
  const int id = s.id;
  Retire(s);
  auto& onComplete = callbacks_[slot].onComplete;
  if (callOnComplete && onComplete) Call(id, "OnComplete", onComplete);
}

void Tweener::Update(float deltaTime, float unscaledDeltaTime) {
  assert(depth_ == 0 && "Tweener::Update must not be called from a tween callback");
  lastUpdateFrame_ = engine_.time().frameCount();
  {
    Walk walk(*this);
    const std::size_t n = active_.size();  // tweens added by callbacks wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
      // Targets are scattered over the heap: ask for them a few tweens ahead of their turn.
      if (i + kPrefetchAhead < n) {
        const Slot& ahead = slots_[active_[i + kPrefetchAhead].slot];
        __builtin_prefetch(ahead.hint[0]);
        __builtin_prefetch(ahead.hint[1]);
      }
      const std::uint32_t slot = active_[i].slot;
      Slot& s = slots_[slot];
      if (s.state == State::Ended) continue;
      if (s.skipFirst) {
        s.skipFirst = false;
        continue;
      }
      engine::Component* target = s.target.Get();
      if (s.hasTarget && !target) {
        Retire(s);  // the target was destroyed: end quietly
        continue;
      }
      float step = s.unscaled ? unscaledDeltaTime : deltaTime;
      if (s.state == State::Waiting) {
        s.wait -= step;
        if (s.wait > kTimeEpsilon) continue;
        step = std::max(0.0f, -s.wait);  // what the frame had left after the delay
        s.wait = 0;
        Begin(s, target);
      }
      float u;
      const bool done = Step(s, step, u);
      const float e = Evaluate(s.ease, u);
      const Channel& ch = ChannelOf(s.property);
      if (!done && ch.write && !s.hasOnUpdate) {
        ch.write(target, Mix(s, e).data());  // the common case: no callback to run
        continue;
      }
      Advance(slot, target, e, done);
    }
  }
  if (ended_ > 0) Compact();
}

void Tweener::Compact() {
  assert(depth_ == 0);
  // First make active_ whole again, then drop the ended tweens' callbacks: their captures'
  // destructors may call back into the tweener, which then sees a consistent state.
  std::size_t w = 0;
  for (const Entry& e : active_) {
    if (slots_[e.slot].state == State::Ended) {
      retiring_.push_back(e.slot);
    } else {
      active_[w++] = e;
    }
  }
  active_.resize(w);
  ended_ = 0;
  Walk walk(*this);
  for (std::size_t i = 0; i < retiring_.size(); ++i) {
    const std::uint32_t slot = retiring_[i];
    slots_[slot].target.Reset();
    Callbacks& c = callbacks_[slot];
    c.onComplete = nullptr;
    c.onUpdate = nullptr;
    c.onValue = nullptr;
    free_.push_back(slot);
  }
  retiring_.clear();
}

// ---- operations ----

const Tweener::Entry* Tweener::Find(int id) const {
  auto it = std::lower_bound(active_.begin(), active_.end(), id, [](const Entry& e, int v) { return e.id < v; });
  return it != active_.end() && it->id == id ? &*it : nullptr;
}

bool Tweener::Cancel(int id, bool callOnComplete) {
  const Entry* e = Find(id);
  if (!e) return false;
  const std::uint32_t slot = e->slot;
  Slot& s = slots_[slot];
  if (s.state == State::Ended) return false;
  if (!Alive(s)) {
    Retire(s);
    return false;
  }
  End(slot, callOnComplete);
  return true;
}

int Tweener::Cancel(const engine::GameObject& object, bool callOnComplete) {
  int count = 0;
  const std::size_t n = active_.size();  // tweens their callbacks start are kept
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = active_[i].slot;
    Slot& s = slots_[slot];
    if (s.state == State::Ended || s.owner != &object) continue;
    if (!Alive(s)) {
      Retire(s);
      continue;
    }
    End(slot, callOnComplete);
    ++count;
  }
  return count;
}

int Tweener::CompleteAll() {
  const int last = nextId_ - 1;  // tweens started by the callbacks below are not completed
  int count = 0;
  {
    Walk walk(*this);
    for (std::size_t i = 0; i < active_.size() && active_[i].id <= last; ++i) {
      const std::uint32_t slot = active_[i].slot;
      Slot& s = slots_[slot];
      if (s.state == State::Ended) continue;
      engine::Component* target = s.target.Get();
      if (s.hasTarget && !target) {
        Retire(s);
        continue;
      }
      if (s.state == State::Waiting) Begin(s, target);
      Apply(slot, target, Evaluate(s.ease, 1.0f));
      if (slots_[slot].state == State::Ended) continue;  // its value callback threw
      End(slot, true);
      ++count;
    }
  }
  if (depth_ == 0 && ended_ > 0) Compact();
  return count;
}

bool Tweener::IsTweening(int id) const {
  const Entry* e = Find(id);
  if (!e) return false;
  const Slot& s = slots_[e->slot];
  return s.state != State::Ended && Alive(s);
}

bool Tweener::IsTweening(const engine::GameObject& object) const {
  for (const Entry& e : active_) {
    const Slot& s = slots_[e.slot];
    if (s.state != State::Ended && s.owner == &object && Alive(s)) return true;
  }
  return false;
}

}  // namespace tween
