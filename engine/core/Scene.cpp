#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"

namespace engine {

// ---------------------------------------------------------------- Scene

Scene::~Scene() {
  // Children before parents so that no transform outlives its parent's list.
  roots_.clear();
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  return Create(std::move(objectName), std::make_unique<Transform>(), parent);
}

GameObject& Scene::CreateUIObject(std::string objectName, Transform* parent) {
  return Create(std::move(objectName), std::make_unique<RectTransform>(), parent);
}

GameObject& Scene::Create(std::string objectName, std::unique_ptr<Transform> transform, Transform* parent) {
  auto o = std::unique_ptr<GameObject>(new GameObject(this, std::move(objectName), std::move(transform)));
  GameObject& ref = Adopt(std::move(o));
  Transform& t = ref.transform();
  if (!parent) {
    roots_.push_back(&t);  // a new object cannot be a root already
    return ref;
  }
  // What SetParent(parent, false) does to an object that is no root yet and carries nothing
  // but its transform: no callback, no behaviour to list, only the link and the parent's scene.
  t.parent_ = parent;
  parent->children_.push_back(&t);
  Scene* target = parent->gameObject().scene();
  if (target && target != this) ref.SetSceneRecursive(target);
  return ref;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  // Depth-first with an explicit stack; a snapshot of the roots keeps it safe.
  std::vector<Transform*> nested;
  const bool outermost = !walking_;
  std::vector<Transform*>& stack = outermost ? walk_ : nested;
  stack.assign(roots_.rbegin(), roots_.rend());
  walking_ = true;
  struct Done {
    bool& walking;
    bool outermost;
    ~Done() {
      if (outermost) walking = false;
    }
  } done{walking_, outermost};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    fn(t->gameObject());
    const auto& ch = t->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> o) {
  o->scene_ = this;
  o->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(o));
  return *objects_.back();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* o) {
  std::size_t i = o->sceneIndex_;
  if (i >= objects_.size() || objects_[i].get() != o) return nullptr;
  auto owned = std::move(objects_[i]);
  // The list only owns; scene order lives in the hierarchy, so swap the last one in.
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->sceneIndex_ = i;
  }
  objects_.pop_back();
  RemoveRoot(&o->transform());
  return owned;
}

void Scene::AddRoot(Transform* t) {
  if (std::find(roots_.begin(), roots_.end(), t) == roots_.end()) roots_.push_back(t);
}

void Scene::RemoveRoot(Transform* t) { roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end()); }

// ---------------------------------------------------------------- SceneManager

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  persistent_ = std::make_unique<Scene>(engine, "DontDestroyOnLoad");
  persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> SceneManager::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : builders_) out.push_back(k);
  return out;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

GameObject* SceneManager::Find(std::string_view name) const {
  GameObject* found = nullptr;
  for (Scene* s : {active_.get(), persistent_.get()}) {  // loadedScenes(), without building the list
    if (!s) continue;
    s->ForEachObject([&](GameObject& o) {
      if (!found && o.name == name && !o.IsDestroyed()) found = &o;
    });
    if (found) break;
  }
  return found;
}

std::unique_ptr<Scene> SceneManager::Build(std::string_view name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) return nullptr;
  auto scene = std::make_unique<Scene>(engine_, std::string(name));
  it->second(*scene);
  return scene;
}

namespace {
std::string MissingSceneMessage(std::string_view name) {
  return "Scene '" + std::string(name) +
         "' couldn't be loaded because it has not been added to the build settings or does not exist.";
}
}  // namespace

bool SceneManager::LoadImmediately(std::string_view name) {
  auto scene = Build(name);
  if (!scene) {
    engine_.logger().Error(MissingSceneMessage(name));
    return false;
  }
  DropPendingLoads();
  Activate(std::move(scene));
  return true;
}

void SceneManager::LoadScene(std::string_view name) {
  if (!Has(name)) {
    engine_.logger().Error(MissingSceneMessage(name));
    return;
  }
  directLoad_ = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  if (!Has(name)) {
    engine_.logger().Error(MissingSceneMessage(name));
    op->failed_ = true;
    return op;
  }
  queue_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  bool dropped = false;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if ((*it)->scene_ == name && !(*it)->done_) {
      (*it)->cancelled_ = true;
      (*it)->built_.reset();  // the scene built off to the side goes now, not with the last handle
      it = queue_.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  if (!dropped && active_ && active_->name == name) {
    engine_.logger().Error("Unloading the last loaded scene " + std::string(name) + " is not supported.");
    op->failed_ = true;
    return op;
  }
  op->progress_ = 1;
  op->done_ = true;
  return op;
}

void SceneManager::MarkPersistent(GameObject& o) {
  // Only roots can be persistent; a child is carried by its root.
  Transform* root = &o.transform();
  while (root->parent()) root = root->parent();
  if (root != &o.transform()) {
    engine_.logger().Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  o.SetSceneRecursive(persistent_.get());
  persistent_->AddRoot(&o.transform());
  engine_.RefreshTree(o);
}

void SceneManager::MarkDestroyed(GameObject& o) {
  if (o.destroyMarked_) return;
  o.destroyMarked_ = true;
  destroyObjects_.emplace_back(&o);
  engine_.RefreshObject(o);  // its own behaviours stop now, its children's at the end of the frame
}

void SceneManager::MarkDestroyed(Component& c) {
  if (c.destroyMarked_) return;
  if (dynamic_cast<Transform*>(&c)) {
    engine_.logger().Error("Can't destroy Transform component of '" + c.gameObject().name + "'.");
    return;
  }
  c.destroyMarked_ = true;
  destroyComponents_.emplace_back(&c);
}

void SceneManager::DestroyNow(GameObject& o) {
  auto children = o.transform().children();
  for (Transform* child : children) DestroyNow(child->gameObject());
  bool live = o.scene_ && o.scene_->live_;
  if (live) {
    for (auto& c : o.components_) {
      if (!c->destroyed_) {
        c->destroyed_ = true;
        c->DoDestroy();
      }
    }
  }
  for (auto& c : o.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) engine_.Unregister(b);
  }
  o.transform().DetachFromParent();
  if (Scene* s = o.scene_) {
    auto owned = s->Release(&o);
    owned.reset();
  }
}

void SceneManager::DestroyMarked() {
  // Components first (their objects may live on), then whole objects.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c || c->destroyed_) continue;
      GameObject& o = c->gameObject();
      c->destroyed_ = true;
      if (o.Live()) c->DoDestroy();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        engine_.Unregister(b);
        engine_.routines().StopOwner(b);  // also when no callbacks ran (a scene not yet live)
        engine_.timers().CancelAll(b);
      }
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) {
        (*it)->KillAnchor();
        o.components_.erase(it);
      }
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objs) {
      if (GameObject* o = ref.Get()) DestroyNow(*o);
    }
  }
}

void SceneManager::TearDown(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // Callbacks children first, as for single destructions; then the scene goes in one piece
  // rather than object by object.
  const bool live = scene->live_;
  // Taken from the members and given back (a teardown that a callback starts gets its own).
  std::vector<GameObject*> order = std::move(teardownOrder_);
  std::vector<std::pair<Transform*, bool>> stack = std::move(teardownStack_);
  order.clear();
  stack.clear();
  order.reserve(scene->objectCount());
  const auto& roots = scene->roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, false);
  while (!stack.empty()) {
    auto [t, expanded] = stack.back();
    stack.pop_back();
    if (expanded) {
      GameObject& o = t->gameObject();
      o.destroyMarked_ = true;  // all of them before the first callback
      order.push_back(&o);
      continue;
    }
    stack.emplace_back(t, true);
    const auto& ch = t->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.emplace_back(*it, false);
  }
  if (live) {
    for (GameObject* o : order) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c->destroyed_) {
          c->destroyed_ = true;
          c->DoDestroy();
        }
      }
    }
  }
  scene.reset();
  order.clear();
  teardownOrder_ = std::move(order);
  teardownStack_ = std::move(stack);
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
  // The old scene goes first, so that the new scene's Awake sees no stale instances.
  DestroyMarked();
  TearDown(active_);
  engine_.Reclaim();
  active_ = std::move(scene);
  active_->live_ = true;
  auto roots = active_->roots();
  for (Transform* r : roots) engine_.ListTree(r->gameObject());
  for (Transform* r : roots) {
    GameObject& o = r->gameObject();
    if (o.activeSelf() && !o.IsDestroyed()) GameObject::ActivateTree(o);
  }
}

void SceneManager::DropPendingLoads() {
  for (auto& op : queue_) {
    op->cancelled_ = true;
    op->built_.reset();
  }
  queue_.clear();
}

void SceneManager::EndOfFrame() {
  DestroyMarked();

  if (!directLoad_.empty()) {
    std::string name = std::move(directLoad_);
    directLoad_.clear();
    if (auto scene = Build(name)) {
      // Before the new scene wakes, so that loads it starts in its Awake stay queued.
      DropPendingLoads();
      Activate(std::move(scene));
    }
    return;
  }

  if (queue_.empty()) return;
  auto op = queue_.front();
  // Stage 0: the scene is built off to the side; stage 1: ready (0.9); then activation.
  if (op->stage_ == 0) {
    op->built_ = Build(op->scene_);
    op->stage_ = 1;
    op->progress_ = 0.5f;
    return;
  }
  if (op->stage_ == 1) {
    op->stage_ = 2;
    op->progress_ = 0.9f;
  }
  if (op->stage_ == 2 && op->allowSceneActivation) {
    queue_.pop_front();
    auto scene = std::move(op->built_);
    op->progress_ = 1.0f;
    op->done_ = true;
    Activate(std::move(scene));
  }
}

void SceneManager::Shutdown() {
  queue_.clear();
  directLoad_.clear();
  DestroyMarked();
  TearDown(active_);
  TearDown(persistent_);
  persistent_ = std::make_unique<Scene>(engine_, "DontDestroyOnLoad");
  persistent_->live_ = true;
}

}  // namespace engine
