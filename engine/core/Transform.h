#pragma once
// Transform: position, rotation and scale relative to the parent, with the hierarchy.
// Every GameObject has exactly one (a RectTransform for UI objects).

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class Transform : public Component {
  TT_TYPE(Transform)
 public:
  Transform() = default;
  /// Position, rotation and scale relative to the parent (set through the setters, which raise
  /// the change notice below).
  const glm::vec3& localPosition() const { return localPosition_; }
  void set_localPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void set_localRotation(const glm::quat& r) {
    localRotation_ = r;
    Changed();
  }
  const glm::vec3& localScale() const { return localScale_; }
  void set_localScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }

  Transform* parent() const { return parent_; }
  /// A UI element's transform (a RectTransform), known without a look at its type.
  bool isRect() const { return rect_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view childName) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

  /// Re-parents this transform (nullptr makes it a root). With worldPositionStays the world
  /// pose is kept; otherwise the local values are kept. The object's scene follows the parent's.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 position() const;
  void set_position(const glm::vec3& world);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& world);
  glm::vec3 lossyScale() const;
  /// Euler angles in degrees (Z, then X, then Y, as game editors show them).
  glm::vec3 localEulerAngles() const;
  void set_localEulerAngles(const glm::vec3& degrees);
  glm::vec3 eulerAngles() const;
  void set_eulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  /// Moves by `delta` in world space, or along the local axes when `selfSpace`.
  void Translate(const glm::vec3& delta, bool selfSpace = true);
  /// Rotates by Euler degrees about the local axes (or the world axes).
  void Rotate(const glm::vec3& eulerDegrees, bool selfSpace = true);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  /// Euler degrees -> quaternion in the editor's Z-X-Y order; and back.
  static glm::quat Euler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

  /// Change notice, for the physics world that mirrors some objects in its own: once armed, the
  /// next change of this transform's local values or parent, or of what the physics world reads
  /// from its object (its layer, its colliders' fields, a Rigidbody joining it), calls
  /// PhysicsSystem::TransformChanged of the object's engine, once. The world arms it again when
  /// it wants to hear of the next change.
  void ArmChangeNotice() { noticeArmed_ = true; }
  /// Raises the notice (when armed) for a change to the object that the transform cannot see.
  void NoticeChange() { Changed(); }

 protected:
  explicit Transform(bool rect) : rect_(rect) {}

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Scene;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool rect_ = false;
  bool noticeArmed_ = false;
  void DetachFromParent();
  void Changed() {
    if (noticeArmed_) RaiseNotice();
  }
  void RaiseNotice();
};

}  // namespace engine
