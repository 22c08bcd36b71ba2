#pragma once
// Scenes and loading. A scene is built by a builder registered under its name; loading in
// single mode replaces every object that is not persistent. An asynchronous load builds the
// new scene off to the side over frames, stops at progress 0.9 while activation is forbidden,
// and swaps in at the end of a frame once allowed; a second load waits behind the first.
// A direct load drops every asynchronous load still pending when it swaps its scene in: an
// unfinished load belongs to the scene that started it and ends with it.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string sceneName) : name(std::move(sceneName)), engine_(engine) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string name;

  /// Creates an object under `parent` (a root when null). The scene owns it.
  GameObject& CreateObject(std::string objectName, Transform* parent = nullptr);
  /// Creates a UI object: its transform is a RectTransform.
  GameObject& CreateUIObject(std::string objectName, Transform* parent = nullptr);

  const std::vector<Transform*>& roots() const { return roots_; }
  /// Every object depth-first in scene order (roots in order, children in order).
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  std::size_t objectCount() const { return objects_.size(); }
  /// True once its objects receive callbacks (the active or the persistent scene).
  bool live() const { return live_; }
  Engine& engine() const { return engine_; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  GameObject& Create(std::string objectName, std::unique_ptr<Transform> transform, Transform* parent);
  GameObject& Adopt(std::unique_ptr<GameObject> o);
  std::unique_ptr<GameObject> Release(GameObject* o);
  void AddRoot(Transform* t);
  void RemoveRoot(Transform* t);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  // ForEachObject's stack, kept with its buffer for the outermost walk (a nested one has its own).
  mutable std::vector<Transform*> walk_;
  mutable bool walking_ = false;
  bool live_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  /// 0 to 0.9 while loading; 1 once the scene has been swapped in.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// While false the load stops at 0.9 and the scene does not activate.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }
  /// True when the load could not start (no such scene); it never progresses.
  bool failed() const { return failed_; }
  /// True once the load was dropped (by an unload of its scene or by a direct load that
  /// replaced the scene it was started from); it never progresses and never activates.
  bool cancelled() const { return cancelled_; }

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  int stage_ = 0;
  std::unique_ptr<Scene> built_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(std::string name, SceneBuilder builder);
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

  /// Builds and activates `name` at once, replacing the current scene (boot, tests); drops
  /// every pending asynchronous load.
  bool LoadImmediately(std::string_view name);
  /// Direct single-mode load: the scene is swapped in at the end of this frame, and every
  /// asynchronous load still pending then is dropped (loads that the new scene starts while
  /// it wakes are kept).
  void LoadScene(std::string_view name);
  /// Asynchronous single-mode load. An unknown name logs an error and returns an operation
  /// that never progresses.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  /// Drops a pending load of `name`; the active scene cannot be unloaded (logged).
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() const { return *persistent_; }
  /// The active scene, then the persistent one.
  std::vector<Scene*> loadedScenes() const;
  /// A load is pending or running.
  bool loading() const { return !queue_.empty() || !directLoad_.empty(); }

  /// The first object named `name`, depth-first in scene order.
  GameObject* Find(std::string_view name) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    if (active_) CollectOfType(active_->roots(), includeInactive, out);
    CollectOfType(persistent_->roots(), includeInactive, out);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  void MarkPersistent(GameObject& o);
  void MarkDestroyed(GameObject& o);
  void MarkDestroyed(Component& c);

  /// Step 9 of the frame: destroy what was marked, advance loads, swap in a ready scene.
  void EndOfFrame();
  /// Destroys every object of every scene (engine shutdown).
  void Shutdown();

 private:
  /// Depth-first in scene order, as ForEachObject; an inactive object's subtree is inactive
  /// as a whole, so unless asked for it is passed over without a look at its parents.
  template <class T>
  static void CollectOfType(const std::vector<Transform*>& level, bool includeInactive, std::vector<T*>& out) {
    for (Transform* t : level) {
      GameObject& o = t->gameObject();
      if (!includeInactive && !o.activeSelf()) continue;
      if (!o.IsDestroyed()) {
        for (const auto& c : o.components()) {
          if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
        }
      }
      CollectOfType(t->children(), includeInactive, out);
    }
  }
  std::unique_ptr<Scene> Build(std::string_view name);
  void Activate(std::unique_ptr<Scene> scene);
  /// Drops every queued asynchronous load (marks it cancelled, frees what it built).
  void DropPendingLoads();
  void TearDown(std::unique_ptr<Scene>& scene);
  void DestroyMarked();
  void DestroyNow(GameObject& o);

  Engine& engine_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::deque<std::shared_ptr<AsyncOperation>> queue_;
  std::string directLoad_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  // Kept between teardowns so that a swap reuses their blocks.
  std::vector<GameObject*> teardownOrder_;
  std::vector<std::pair<Transform*, bool>> teardownStack_;
};

}  // namespace engine
