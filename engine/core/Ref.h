#pragma once
// Weak handles to engine objects.
//
// A scene owns its objects and an object owns its components. Everything else holds a
// Ref<T>: it reads as empty once its target is destroyed, so "is it still alive" is a test
// and never a dangling pointer.

#include <cassert>
#include <memory>

#include "engine/core/ObjectMemory.h"

namespace engine {

/// Base of everything a Ref can point at. The anchor dies with the object. Objects and
/// components are made in the scenes' object memory.
class Trackable : public object_memory::Pooled {
 public:
  Trackable() = default;
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;

  /// The token Refs watch, made when the first Ref is; empty once the object is destroyed,
  /// before its memory goes. Most objects of a scene are never referred to and never make one.
  const std::shared_ptr<char>& Anchor() const {
    if (!anchor_ && !dead_) anchor_ = std::make_shared<char>(0);
    return anchor_;
  }

 protected:
  void KillAnchor() {
    anchor_.reset();
    dead_ = true;
  }

 private:
  mutable std::shared_ptr<char> anchor_;
  bool dead_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target = nullptr) {
    if (target && target->Anchor()) {
      ptr_ = target;
      watch_ = target->Anchor();
    } else {
      ptr_ = nullptr;
      watch_.reset();
    }
  }

  /// The target, or nullptr once it was destroyed (or never set).
  T* Get() const { return watch_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return Get() != nullptr; }
  /// Dereferencing an empty handle is a broken contract of our own code.
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferenced an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> watch_;
};

}  // namespace engine
