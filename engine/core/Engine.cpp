/*
 * Runs the frame loop and decides which behaviours get each frame callback. Registered behaviours
 * sit in `behaviours_` with an ever-growing order number; Sync compares the lists a behaviour
 * belongs in with `listed_` and moves it between the Start, FixedUpdate, Update and LateUpdate
 * lists, which RunList walks by that number. A change of enabling, activity or scene must
 * therefore reach a Refresh call, or the lists go stale. Entries that leave become null holes, so
 * indices hold while callbacks run, and are squeezed out later. Frame advances the clock first,
 * then drives the fixed steps, hooks, lists, routines and timers.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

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
  // Set first, so that Engine::current() already answers while the SceneManager is built.
  g_engine = this;
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Scenes go while services, routines and timers still exist: ~GameObject unregisters its
  // behaviours and cancels their calls through the running engine. For the same reason `g_engine`
  // is cleared last.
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
  // Order numbers are not reused, so they keep the registration order even after a compaction has
  // moved the indices.
  b->order_ = nextOrder_++;
  behaviours_.push_back(b);
  Refresh(*b);
}

void Engine::Unregister(Behaviour* b) {
  std::size_t i = b->registryIndex_;
  if (i < behaviours_.size() && behaviours_[i] == b) {
    behaviours_[i] = nullptr;  // compacted at the end of the frame
    // An index of -1 fails the range test above, so a repeated call finds nothing to clear, and
    // Sync can no longer list the behaviour.
    b->registryIndex_ = static_cast<std::size_t>(-1);
    unregisteredDuringFrame_ = true;
  }
  Sync(*b, false);
}

// Slides the remaining entries down in place and gives each its new index: [A, null, C] becomes
// [A, C], and C's index goes from 2 to 1.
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

void Engine::Reclaim() {
  // A walk holds plain indices into these vectors; moving entries under it would make it skip
  // behaviours.
  if (walking_ != 0) return;
  if (unregisteredDuringFrame_) CompactBehaviours();
  for (int k = 0; k < kListCount; ++k) {
    CallbackList& l = lists_[k];
    if (l.holes == 0 && !l.unsorted) continue;
    Normalize(l);
    for (std::size_t i = 0; i < l.items.size(); ++i) l.items[i]->slots_[k] = static_cast<std::uint32_t>(i);
  }
}

void Engine::AddHook(FrameStage stage, std::function<void()> fn) { hooks_.emplace_back(stage, std::move(fn)); }

void Engine::RunHooks(FrameStage stage) {
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].first == stage) hooks_[i].second();
  }
}

namespace {
// Takes the activity from the caller, so a tree walk that already knows it need not climb the
// parents for each behaviour.
bool Runs(const Behaviour* b, bool activeInHierarchy) {
  if (!b || !b->enabled() || !b->receivesFrameCallbacks()) return false;
  const GameObject& o = b->gameObject();
  return o.scene() && o.scene()->live() && !o.IsDestroyed() && activeInHierarchy;
}
bool Runs(const Behaviour* b) {
  // The walk up the parents last: while a scene is built, none of its behaviours runs.
  if (!b || !b->enabled() || !b->receivesFrameCallbacks()) return false;
  const GameObject& o = b->gameObject();
  return o.scene() && o.scene()->live() && !o.IsDestroyed() && o.activeInHierarchy();
}

// The bits match `1 << CallList`: Start is list 0, the other three are lists 1 to 3.
constexpr std::uint8_t kStartBit = 1;
constexpr std::uint8_t kStartedBits = 2 | 4 | 8;  // FixedUpdate, Update, LateUpdate
}  // namespace

// Puts `b` in exactly the lists it belongs in. An unstarted behaviour goes to the Start list
// alone, even if it does not override Start, because that walk is what marks it started. One that
// overrides only Update (`implements_` 4) has `want` 1 at first and 4 once started.
void Engine::Sync(Behaviour& b, bool runs) {
  std::uint8_t want = 0;
  if (runs && b.implements_ != 0 && b.registryIndex_ < behaviours_.size()) {
    want = b.started_ ? static_cast<std::uint8_t>(b.implements_ & kStartedBits) : kStartBit;
  }
  if (want == b.listed_) return;
  for (int k = 0; k < kListCount; ++k) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << k);
    if ((want & bit) && !(b.listed_ & bit)) {
      List(static_cast<CallList>(k), b);
    } else if (!(want & bit) && (b.listed_ & bit)) {
      Unlist(static_cast<CallList>(k), b);
    }
  }
}

void Engine::Refresh(Behaviour& b) { Sync(b, Runs(&b)); }

void Engine::RefreshObject(GameObject& o) {
  const bool active = o.activeInHierarchy();
  for (auto& c : o.components_) {
    if (c->behaviour_) Sync(static_cast<Behaviour&>(*c), Runs(static_cast<Behaviour*>(c.get()), active));
  }
}

void Engine::RefreshTree(GameObject& o) { RefreshSubtree(o, o.activeInHierarchy()); }

// Inactive children are visited too, since their behaviours may still be listed and have to come
// out.
void Engine::RefreshSubtree(GameObject& o, bool active) {
  for (auto& c : o.components_) {
    if (c->behaviour_) Sync(static_cast<Behaviour&>(*c), Runs(static_cast<Behaviour*>(c.get()), active));
  }
  for (Transform* child : o.transform().children()) {
    GameObject& g = child->gameObject();
    RefreshSubtree(g, active && g.activeSelf());
  }
}

void Engine::ListTree(GameObject& root) {
  if (root.activeInHierarchy()) ListActiveSubtree(root);
}

// The walk starts at an active root and enters only active children, hence the constant `true`.
void Engine::ListActiveSubtree(GameObject& o) {
  for (auto& c : o.components_) {
    if (c->behaviour_) Sync(static_cast<Behaviour&>(*c), Runs(static_cast<Behaviour*>(c.get()), true));
  }
  for (Transform* child : o.transform().children()) {
    GameObject& g = child->gameObject();
    if (g.activeSelf()) ListActiveSubtree(g);
  }
}

void Engine::List(CallList k, Behaviour& b) {
  CallbackList& l = lists_[k];
  b.slots_[k] = static_cast<std::uint32_t>(l.items.size());
  b.listed_ |= static_cast<std::uint8_t>(1u << k);
  l.items.push_back(&b);
  // With orders 3 and 7 listed, enabling 5 puts it behind 7: the list is marked unsorted, and the
  // new version tells a running walk to sort and find its place again.
  if (b.order_ < l.lastOrder) {
    l.unsorted = true;
    ++l.version;
  } else {
    l.lastOrder = b.order_;
  }
}

void Engine::Unlist(CallList k, Behaviour& b) {
  CallbackList& l = lists_[k];
  // Only the slot is cleared. The other entries keep their positions, so their `slots_` and a
  // running walk's index still hold.
  l.items[b.slots_[k]] = nullptr;
  ++l.holes;
  b.listed_ &= static_cast<std::uint8_t>(~(1u << k));
}

// Leaves `slots_` stale, as it does not know which list it was given: the caller must renumber
// them right after.
void Engine::Normalize(CallbackList& l) {
  if (l.holes == 0 && !l.unsorted) return;
  std::erase(l.items, nullptr);
  if (l.unsorted) {
    std::sort(l.items.begin(), l.items.end(), [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
  }
  l.holes = 0;
  l.unsorted = false;
  l.lastOrder = l.items.empty() ? 0 : l.items.back()->order_;
}

namespace {
/// Marks a walk over the registry or a frame list for as long as it lives.
struct Walk {
  explicit Walk(int& depth) : depth_(depth) { ++depth_; }
  ~Walk() { --depth_; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  int& depth_;
};
}  // namespace

// Counted in entries: at index 10, entry 42 is fetched. A prefetch is only a hint, so this affects
// speed, not results.
constexpr std::size_t kPrefetchAhead = 32;

template <class Call>
void Engine::RunList(CallList k, Call&& call) {
  const Walk walk(walking_);
  CallbackList& l = lists_[k];
  if (l.holes != 0 || l.unsorted) {
    Normalize(l);
    for (std::size_t i = 0; i < l.items.size(); ++i) l.items[i]->slots_[k] = static_cast<std::uint32_t>(i);
  }
#ifndef NDEBUG
  VerifyLists();
#endif
  // What registers during the walk waits for the next one; what joins the list before its
  // turn (in registration order) is called in this one, what leaves it before is not.
  const std::uint64_t limit = nextOrder_;
  // Orders start at 1, so 0 stands for nothing called yet.
  std::uint64_t last = 0;
  std::uint64_t seen = l.version;
  std::size_t i = 0;
  for (;;) {
    // An entry joined out of order. After sorting, the walk resumes behind the last order called:
    // with 2, 5, 9 and `last` 5, a new 7 runs next, while a new 3 waits for the next walk.
    if (l.version != seen) {
      Normalize(l);
      for (std::size_t j = 0; j < l.items.size(); ++j) l.items[j]->slots_[k] = static_cast<std::uint32_t>(j);
      seen = l.version;
      i = static_cast<std::size_t>(
          std::upper_bound(l.items.begin(), l.items.end(), last,
                           [](std::uint64_t order, const Behaviour* b) { return order < b->order_; }) -
          l.items.begin());
    }
    if (i >= l.items.size()) break;
    // A long list outgrows the caches: the behaviour a few places on is fetched while this
    // one runs.
    if (i + kPrefetchAhead < l.items.size()) {
      if (const Behaviour* ahead = l.items[i + kPrefetchAhead]) __builtin_prefetch(ahead);
    }
    Behaviour* b = l.items[i++];
    if (!b) continue;
    // The list is sorted here, so the first entry registered during the walk ends it.
    if (b->order_ >= limit) break;
    last = b->order_;
    assert(Runs(b));
    call(*b);
  }
}

// Works out each behaviour's lists from scratch, parents included, so that a debug build stops at
// a change that skipped Refresh.
void Engine::VerifyLists() const {
  for (const Behaviour* b : behaviours_) {
    if (!b) continue;
    std::uint8_t want = 0;
    if (Runs(b) && b->implements_ != 0) want = b->started_ ? static_cast<std::uint8_t>(b->implements_ & kStartedBits) : kStartBit;
    assert(want == b->listed_ && "a change of activity did not reach the frame lists");
    (void)want;
  }
}

void Engine::RunFixedUpdate() {
  RunList(kFixedList, [this](Behaviour& b) {
    log_.Guard([&] { return std::string(b.Type().name) + ".FixedUpdate"; }, [&] { b.FixedUpdate(); });
  });
}

void Engine::FixedSteps() {
  fixedAccumulator_ += static_cast<double>(time_.deltaTime_);
  int steps = 0;
  const double dt = time_.fixedDeltaTime_;
  // The small tolerance lets a frame of one step's length run its step despite rounding. With a
  // step of 0.02 s, and the cap permitting, 0.05 s gives two steps and carries about 0.01 s over.
  while (fixedAccumulator_ + 1e-9 >= dt && steps < Time::kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= dt;
    ++steps;
    time_.inFixedStep_ = true;
    time_.fixedTime_ += dt;
    RunFixedUpdate();
    if (physics_) physics_->Step(time_.fixedDeltaTime_);
    time_.inFixedStep_ = false;
  }
  // At the cap, a backlog of a whole step or more is dropped, so that one slow frame does not
  // burden the next ones.
  if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ >= dt) fixedAccumulator_ = 0;
}

void Engine::StartAndUpdate() {
  RunList(kStartList, [this](Behaviour& b) {
    // Set before Refresh, because Sync picks the lists by it, and before Start, so that a Start
    // that throws is not run again.
    b.started_ = true;
    Refresh(b);  // from the Start list to the lists of the callbacks it overrides
    if (b.implements_ & kStartBit) {
      log_.Guard([&] { return std::string(b.Type().name) + ".Start"; }, [&] { b.Start(); });
    }
  });
  // Follows the whole Start walk, so a behaviour started above can get its first Update in the
  // same frame.
  RunList(kUpdateList, [this](Behaviour& b) {
    log_.Guard([&] { return std::string(b.Type().name) + ".Update"; }, [&] { b.Update(); });
  });
}

void Engine::LateUpdate() {
  RunList(kLateList, [this](Behaviour& b) {
    log_.Guard([&] { return std::string(b.Type().name) + ".LateUpdate"; }, [&] { b.LateUpdate(); });
  });
}

void Engine::Frame(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  // The cap applies to the delta and to the times summed from it; `realtime_` takes the full
  // duration.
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
  // The frame's own walks are over, so indices may move. Holes in the frame lists wait for the
  // next RunList or Reclaim.
  if (unregisteredDuringFrame_) CompactBehaviours();
}

void Engine::NotifyQuit() {
  const Walk walk(walking_);
  // Behaviours registered by a quit callback are not visited. Entries may turn null meanwhile;
  // Runs rejects those, as well as disabled or inactive behaviours and those that take no frame
  // callbacks.
  const std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (Runs(b)) GuardCall(*b, "OnApplicationQuit", &Behaviour::OnApplicationQuit);
  }
  RunHooks(FrameStage::Quit);
}

}  // namespace engine
