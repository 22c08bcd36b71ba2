#pragma once
// Components: what a GameObject carries. A Behaviour is a component with the lifecycle
// callbacks the engine calls in its frame order (see Engine.h).

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;
class Engine;

class Component : public Trackable {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  /// The engine that runs this component, and through it every service: `engine().logger()`,
  /// `Input::Of(engine())`, `AudioMixer::Of(engine())`, ... Valid while the object is in a
  /// scene (from Awake to OnDestroy).
  Engine& engine() const;
  /// The reflected type of this instance (its most derived registered class).
  virtual const TypeInfo& Type() const;
  static const TypeInfo& StaticType();

  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool destroyMarked_ = false;
  bool destroyed_ = false;
  bool behaviour_ = false;  // a Behaviour: the engine keeps it in its frame lists

  virtual void DoAwake() {}
  virtual void DoActivate() {}    // object became active in the hierarchy
  virtual void DoDeactivate() {}  // object left the active hierarchy
  virtual void DoDestroy() {}
  friend class Engine;
};

}  // namespace engine
