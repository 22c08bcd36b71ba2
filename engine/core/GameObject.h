#pragma once
// GameObject: a named node of a scene with a Transform and components it owns.
// Create objects through Scene::CreateObject (or GameObject::Instantiate at run time);
// destroy them with Destroy(), which takes effect at the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;
class Behaviour;

/// The frame callbacks (bit 0 Start, 1 FixedUpdate, 2 Update, 3 LateUpdate) that T or one of
/// its bases between it and Behaviour overrides; the frame never calls the others. An
/// override it cannot name here (a private one) counts as overridden.
template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    using Base = void (Behaviour::*)();
    std::uint8_t mask = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Start), Base>; }) mask |= 1;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Base>; }) mask |= 2;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Base>; }) mask |= 4;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Base>; }) mask |= 8;
    return mask;
  }
}

class GameObject : public Trackable {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  /// 0..31; the physics world filters contacts and queries by it.
  int layer() const { return layer_; }
  void set_layer(int layer) {
    layer_ = layer;
    transform_->NoticeChange();
  }

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  Engine* engine() const;

  bool activeSelf() const { return activeSelf_; }
  /// True when this object and all its parents are active.
  bool activeInHierarchy() const;
  /// Sets this object's own active flag; raises Awake/OnEnable/OnDisable across the subtree
  /// as objects enter or leave the active hierarchy (when its scene is live).
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsDestroyed() const { return destroyMarked_; }

  /// Adds a component. On a live, active object it is awoken (and enabled) at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), FrameCallbacksOf<T>());
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    if (auto* t = dynamic_cast<T*>(transform_)) return t;
    for (auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  /// The same components written into `out` (its buffer is kept).
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    }
  }
  /// Depth-first search of this object and its descendants (active ones only unless asked).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if ((includeInactive || activeInHierarchy())) {
      if (auto* p = GetComponent<T>()) return p;
    }
    for (Transform* child : transform_->children()) {
      if (auto* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_->parent() ? &o->transform_->parent()->gameObject() : nullptr) {
      if (auto* p = o->GetComponent<T>()) return p;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Finds a component by its reflected class name (or a base class name).
  Component* FindComponent(const TypeInfo& type) const;

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Transform;
  friend class Engine;
  friend class Behaviour;
  GameObject(Scene* scene, std::string objectName, std::unique_ptr<Transform> transform);

  void Attach(std::unique_ptr<Component> c, std::uint8_t frameCallbacks);
  static void ActivateTree(GameObject& o);
  static void DeactivateTree(GameObject& o);
  void Activate();    // entered the active hierarchy
  void Deactivate();  // left the active hierarchy
  void SetSceneRecursive(Scene* s);
  bool Live() const;  // in a scene whose objects receive callbacks

  Scene* scene_ = nullptr;
  std::size_t sceneIndex_ = 0;  // slot in the owning scene's list
  Transform* transform_ = nullptr;  // owned as components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyMarked_ = false;
  int layer_ = 0;
};

/// Marks an object (and its children) or a component for destruction at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Marks the object to survive scene loads.
void DontDestroyOnLoad(GameObject& object);

/// Shows or hides the object a field refers to, when there is one (an empty field is left
/// alone: scenes may leave optional objects unset).
inline void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}
inline void SetActive(const Ref<GameObject>& object, bool active) { SetActive(object.Get(), active); }
/// The same for a field that refers to a component: shows or hides its object.
template <class T>
void SetActive(const Ref<T>& component, bool active) {
  if (T* c = component.Get()) c->gameObject().SetActive(active);
}

}  // namespace engine
