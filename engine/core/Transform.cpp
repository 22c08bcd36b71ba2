/*
 * Stores only local values and works out world poses by walking up the parent chain on each
 * request, so no cached pose can go stale when an ancestor moves. World setters convert through
 * the parent and end in the local setters, which raise the change notice. A transform is listed
 * either in its parent's children or in its scene's roots, and SetParent moves it between those
 * lists, then brings scene and activity in line.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

TT_REGISTER(Transform, Component, t) {
  t.field("localPosition", &Transform::localPosition, &Transform::set_localPosition)
      .field("localRotation", &Transform::localRotation, &Transform::set_localRotation)
      .field("localScale", &Transform::localScale, &Transform::set_localScale);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_) {
    if (c->gameObject().name == childName) return c;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : gameObject().scene()->roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  // A root's siblings are the other roots of its scene (their order is draw and search order).
  Scene* s = parent_ ? nullptr : gameObject().scene();
  if (!parent_ && !s) return;
  auto& list = parent_ ? parent_->children_ : s->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so the index counts the other siblings only. With three siblings the
  // list now holds two, and 2 or more means last, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::RaiseNotice() {
  // Disarmed before the call, so that the physics world can arm the notice again from inside
  // TransformChanged.
  noticeArmed_ = false;
  Engine* e = gameObject().engine();
  if (PhysicsSystem* p = e ? e->physics() : nullptr) p->TransformChanged(*this);
}

void Transform::DetachFromParent() {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
  } else if (Scene* s = gameObject().scene()) {
    s->RemoveRoot(this);
  }
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // When the local values are kept no setter runs below, so this call is what reports the new
  // parent.
  Changed();
  GameObject& self = gameObject();
  // Activity and world pose depend on the old parent, so they are read before detaching.
  bool wasActive = self.activeInHierarchy();
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  // Must come before `parent_` is overwritten, because it picks the list to leave by the old
  // value.
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    Scene* target = newParent->gameObject().scene();
    if (target && target != self.scene()) self.SetSceneRecursive(target);
  } else if (Scene* s = self.scene()) {
    s->AddRoot(this);
  }
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
    // Divides the parent's scale out per axis: world 6 under a parent of 3 gives local 2. An axis
    // where the parent's scale is 0 cannot be divided, so it takes the world value as it is.
    set_localScale(
        glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  bool nowActive = self.activeInHierarchy();
  if (Engine* e = self.engine()) e->RefreshTree(self);  // its activity or its scene may have changed
  // Activation comes last, once the links, scene and pose are settled, and only when the move
  // really flipped the state.
  if (self.Live() && wasActive != nowActive) {
    if (nowActive) {
      GameObject::ActivateTree(self);
    } else {
      GameObject::DeactivateTree(self);
    }
  }
}

glm::mat4 Transform::localToWorldMatrix() const {
  // Matrices apply from right to left: scale first, then rotation, then translation.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  // Only the parent's matrix is needed, since an object's own rotation and scale do not move its
  // origin.
  return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::set_position(const glm::vec3& world) {
  set_localPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::set_rotation(const glm::quat& world) {
  // Solves parent * local = world for local; normalizing keeps rounding errors from building up.
  set_localRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

// A plain product per axis that ignores rotation, so it is inexact under an unevenly scaled
// parent. With parent scale (2, 1, 1) and a child turned 90 degrees about Z, the child is really
// stretched along its own Y, yet this reports X.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::quat Transform::Euler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  // The extraction order has to match the qy * qx * qz product in Euler, or the angles would not
  // convert back to the same rotation.
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Brings each angle into 0 to 360, so -90 reads as 270. Values just below 360 become 0, so
    // that a tiny negative rounding error does not show as a full turn.
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
    if (d[i] >= 359.9999f) d[i] = 0;
  }
  return d;
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::set_localEulerAngles(const glm::vec3& d) { set_localRotation(Euler(d)); }
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::set_eulerAngles(const glm::vec3& d) { set_rotation(Euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::Translate(const glm::vec3& delta, bool selfSpace) {
  // TransformDirection rotates without scaling, so the distance moved is the length of `delta`
  // whatever the object's scale.
  set_position(position() + (selfSpace ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool selfSpace) {
  glm::quat q = Euler(eulerDegrees);
  if (selfSpace) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    set_localRotation(glm::normalize(localRotation_ * q));
  } else {
    set_rotation(glm::normalize(q * rotation()));
  }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  glm::vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Looking along the up vector leaves no right axis: pitch from the current heading instead,
  // so that the right axis is kept (the head's top turns to where the back or the face was).
  glm::vec3 up = worldUp;
  if (glm::length(glm::cross(up, dir)) < 1e-4f) {
    glm::vec3 f = forward();
    // Takes the part of the current forward at right angles to `dir`. Facing +Z and looking
    // straight up, the sign flips it to (0, 0, -1), which keeps the right axis at +X.
    up = (f - dir * glm::dot(f, dir)) * (glm::dot(dir, worldUp) > 0 ? -1.0f : 1.0f);
    // Nothing is left when the object already faces along `dir`, so a world axis that is not
    // parallel to `dir` stands in.
    if (glm::length(up) < 1e-4f) up = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    up = glm::normalize(up);
  }
  set_rotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
