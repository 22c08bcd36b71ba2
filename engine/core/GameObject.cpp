/*
 * Carries objects and components through their life: attaching, waking, switching on and off,
 * changing scene and teardown, plus the routine and timed-call helpers of behaviours. A change of
 * activity first updates the engine's frame lists, then walks the tree, parents before children.
 * Flags keep the callbacks in step: `awoken_` allows one Awake, `enableRaised_` matches an
 * OnDisable to an earlier OnEnable, and `destroyMarked_` stops further waking. Callbacks may
 * change the tree being walked, so both tree walks copy the child list first. Destroy only passes
 * the request on to the SceneManager.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/PhysicsComponents.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallList.h"

namespace engine {

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene* scene, std::string objectName, std::unique_ptr<Transform> transform)
    : name(std::move(objectName)), scene_(scene) {
  // The transform does not pass through Attach, so its owner is set here. `components_` owns it as
  // its first entry; `transform_` merely points to it.
  transform->owner_ = this;
  transform_ = transform.get();
  components_.reserve(3);  // the transform and one or two more: most objects need no other block
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Refs to the components die before the components themselves.
  for (auto& c : components_) c->KillAnchor();
  KillAnchor();
  if (Engine::running()) {
    // An object can also go without being destroyed (a loaded scene that never activated):
    // its routines and timed calls must not outlive it.
    Engine& e = Engine::current();
    // The components are still alive here, as members are freed after this body. Unregister
    // tolerates a behaviour that was already taken out.
    for (auto& c : components_) {
      if (!c->behaviour_) continue;
      auto* b = static_cast<Behaviour*>(c.get());
      e.Unregister(b);
      e.routines().StopOwner(b);
      e.timers().CancelAll(b);
    }
  }
}

Engine* GameObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

Engine& Component::engine() const {
  Engine* e = gameObject().engine();
  assert(e && "the component is in no scene");
  return *e;
}

// Says nothing of activity: an inactive object can be live too, so callers that raise callbacks
// test activeInHierarchy() as well.
bool GameObject::Live() const { return scene_ && scene_->live_ && !destroyMarked_; }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Under an inactive parent both values are false: the flag is stored, but nothing is raised
  // until the parent is switched on.
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  // A scene not yet live (being built) has no behaviour in the frame lists.
  if (was != now && scene_ && scene_->live_) scene_->engine().RefreshTree(*this);
  if (!Live() || was == now) return;
  if (now) {
    ActivateTree(*this);
  } else {
    DeactivateTree(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> c, std::uint8_t frameCallbacks) {
  Component* raw = c.get();
  raw->owner_ = this;
  // Added before Awake runs, so that a component search from inside Awake finds it.
  components_.push_back(std::move(c));
  // A Rigidbody makes the colliders of this object and those below it part of its body.
  if (transform_->noticeArmed_ && raw->Type().IsA(Rigidbody::StaticType())) transform_->NoticeChange();
  if (raw->behaviour_ && scene_) {
    auto* b = static_cast<Behaviour*>(raw);
    // Must be set before Register, whose Refresh picks the frame lists from it.
    b->implements_ = frameCallbacks;
    scene_->engine().Register(b);
  }
  // On an object that is not yet live or active, the component stays asleep until Activate wakes
  // it.
  if (Live() && activeInHierarchy()) {
    // Set before the call, so that an Activate triggered from inside Awake does not wake it twice.
    raw->awoken_ = true;
    raw->DoAwake();
    // Its Awake may have deactivated (or destroyed) the object: then OnEnable waits.
    if (!raw->destroyed_ && Live() && activeInHierarchy()) raw->DoActivate();
  }
}

void GameObject::Activate() {
  // Callbacks may add components and so reallocate `components_`. The new ones are missing from
  // this copy, but Attach wakes them itself.
  SmallList<Component*, 16> snapshot;
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    if (!activeInHierarchy() || destroyMarked_) return;  // a callback deactivated it again
    if (!c->awoken_) {
      c->awoken_ = true;
      c->DoAwake();
      if (!activeInHierarchy() || destroyMarked_) return;  // its Awake deactivated the object
    }
    c->DoActivate();
  }
}

void GameObject::Deactivate() {
  for (auto& c : components_) c->DoDeactivate();
}

// Returns the first match in attachment order. A destroyed component is passed over, but one
// merely marked for destruction is still found.
Component* GameObject::FindComponent(const TypeInfo& type) const {
  for (auto& c : components_) {
    if (!c->destroyed_ && type.cast(c.get())) return c.get();
  }
  return nullptr;
}

void GameObject::ActivateTree(GameObject& o) {
  o.Activate();
  SmallList<Transform*, 16> children;
  for (Transform* child : o.transform().children()) children.push_back(child);
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    // The second test catches a callback that switched off a parent or moved the child after the
    // copy was made.
    if (g.activeSelf() && g.activeInHierarchy()) ActivateTree(g);
  }
}

void GameObject::DeactivateTree(GameObject& o) {
  o.Deactivate();
  SmallList<Transform*, 16> children;
  for (Transform* child : o.transform().children()) children.push_back(child);
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    // The whole subtree already counts as inactive in the hierarchy, so the child's own flag
    // decides: one that was switched off itself was not active before and gets no callback.
    if (g.activeSelf()) DeactivateTree(g);
  }
}

void GameObject::SetSceneRecursive(Scene* s) {
  // Also ends the descent: what lies below an object already in `s` is taken to be there too.
  if (scene_ == s) return;
  Scene* old = scene_;
  if (old) {
    // If the old scene gives up an owning pointer, the new one takes it at once, and `s` must not
    // be null then. Otherwise only the link to the scene changes.
    auto owned = old->Release(this);
    if (owned) s->Adopt(std::move(owned));
  }
  scene_ = s;
  for (Transform* child : transform_->children()) child->gameObject().SetSceneRecursive(s);
}

void Destroy(GameObject* object) {
  if (!object || object->IsDestroyed() || !object->scene()) return;
  object->scene()->engine().scenes().MarkDestroyed(*object);
}

void Destroy(Component* component) {
  if (!component) return;
  GameObject& o = component->gameObject();
  if (o.scene()) o.scene()->engine().scenes().MarkDestroyed(*component);
}

void DontDestroyOnLoad(GameObject& object) {
  if (object.scene()) object.scene()->engine().scenes().MarkPersistent(object);
}

// ---------------------------------------------------------------- Behaviour

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject& o = gameObject();
  if (Engine* e = o.engine()) e->Refresh(*this);
  // Before Awake no callback is raised; Activate calls OnEnable later if the behaviour is still
  // enabled.
  if (!o.Live() || !o.activeInHierarchy() || !awoken_) return;
  if (value) {
    DoActivate();
  } else if (enableRaised_) {
    // Cleared before the call, so that a nested switch inside OnDisable cannot raise it again.
    // Disabling only the behaviour leaves its routines running, unlike DoDeactivate.
    enableRaised_ = false;
    o.engine()->GuardCall(*this, "OnDisable", &Behaviour::OnDisable);
  }
}

// Does not look at `enabled_`: a disabled behaviour on an active object is awoken too, just
// without OnEnable.
void Behaviour::DoAwake() { gameObject().engine()->GuardCall(*this, "Awake", &Behaviour::Awake); }

void Behaviour::DoActivate() {
  // If Awake itself enables the behaviour, set_enabled has already raised OnEnable by the time
  // Attach or Activate gets here; the second test stops a repeat.
  if (!enabled_ || enableRaised_) return;
  enableRaised_ = true;
  gameObject().engine()->GuardCall(*this, "OnEnable", &Behaviour::OnEnable);
}

void Behaviour::DoDeactivate() {
  Engine& e = *gameObject().engine();
  if (enableRaised_) {
    enableRaised_ = false;
    e.GuardCall(*this, "OnDisable", &Behaviour::OnDisable);
  }
  // Timed calls are kept while the object is inactive; DoDestroy cancels them.
  e.routines().StopOwner(this);
}

void Behaviour::DoDestroy() {
  Engine& e = *gameObject().engine();
  if (enableRaised_) {
    enableRaised_ = false;
    e.GuardCall(*this, "OnDisable", &Behaviour::OnDisable);
  }
  // A behaviour whose object was never active had no Awake, so it gets no OnDestroy either.
  if (awoken_) e.GuardCall(*this, "OnDestroy", &Behaviour::OnDestroy);
  // Done after the callbacks, so that whatever OnDisable or OnDestroy scheduled is dropped too.
  e.routines().StopOwner(this);
  e.timers().CancelAll(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string_view name) {
  GameObject& o = gameObject();
  Engine* e = o.engine();
  if (!e) return {};
  // Only the object's activity counts: a disabled behaviour may start routines.
  if (!o.activeInHierarchy() || o.IsDestroyed()) {
    e->logger().Warning("Coroutine '" + std::string(name) + "' couldn't be started because the the game object '" +
                        o.name + "' is inactive!");
    return {};
  }
  return e->routines().Start(this, std::move(routine), std::string(name));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (auto* e = gameObject().engine()) e->routines().Stop(handle.state());
}
void Behaviour::StopCoroutine(std::string_view name) {
  if (auto* e = gameObject().engine()) e->routines().StopByName(this, name);
}
void Behaviour::StopAllCoroutines() {
  if (auto* e = gameObject().engine()) e->routines().StopOwner(this);
}

std::function<void()> Behaviour::ResolveMethod(std::string_view method) {
  const OpInfo* op = nullptr;
  // Searches from the most derived type up through its bases. The nearest method of that name
  // wins, even if it is static or takes arguments, and is then refused below.
  for (const TypeInfo* t = &Type(); t && !op; t = t->base) op = t->FindOp(method);
  if (!op || op->isStatic || op->arity != 0) {
    gameObject().engine()->logger().Error("Trying to Invoke method: " + std::string(Type().name) + "." +
                                          std::string(method) + " couldn't be called.");
    return {};
  }
  // The call may come due after the behaviour is gone; the Ref then yields null and nothing
  // happens. The cast goes to the type that owns the method, which may be a base.
  Ref<Behaviour> self(this);
  return [self, call = op->call, t = op->owner]() {
    if (Behaviour* b = self.Get()) call(t->cast(b), {});
  };
}

void Behaviour::Invoke(std::string_view method, float delay) {
  // The name is resolved now, so a wrong one is logged at once rather than after the delay, and
  // nothing is scheduled.
  if (auto fn = ResolveMethod(method)) Invoke(method, delay, std::move(fn));
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (auto fn = ResolveMethod(method)) InvokeRepeating(method, delay, rate, std::move(fn));
}
void Behaviour::Invoke(std::string_view method, float delay, std::function<void()> fn) {
  Engine& e = *gameObject().engine();
  // Due times are in game time: at 10 s with a delay of 2 s the call is due at 12 s, and a pause
  // holds it back. The zero rate stands for a single call.
  e.timers().Add(this, std::string(method), e.time().time() + delay, 0.0f, std::move(fn));
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate, std::function<void()> fn) {
  Engine& e = *gameObject().engine();
  // Zero is what Invoke passes for a single call, so it cannot serve as a repeat interval.
  if (rate <= 0) {
    e.logger().Error("InvokeRepeating: the rate must be greater than 0");
    return;
  }
  e.timers().Add(this, std::string(method), e.time().time() + delay, rate, std::move(fn));
}
// The name is the label given when scheduling, whether or not a function was passed along with it.
void Behaviour::CancelInvoke(std::string_view method) { gameObject().engine()->timers().Cancel(this, method); }
void Behaviour::CancelInvoke() { gameObject().engine()->timers().CancelAll(this); }
bool Behaviour::IsInvoking(std::string_view method) const {
  return gameObject().engine()->timers().IsInvoking(this, method);
}

}  // namespace engine
