/*
 * Turns pointers to members into closures over void*, so that code which knows only a name and a
 * Value can read, write and call into a class. TT_REGISTER defines a StaticType that builds a
 * TypeInfo once, asking for the base type first, lets the block after the macro fill it through a
 * TypeBuilder, and then adds it to TypeRegistry. A static reference beside it makes this happen at
 * program start even if nobody asks for the type. To use a member, a caller passes the Component
 * through cast and hands the resulting pointer to the member's closures.
 */
#pragma once
// Reflection: every behaviour lists its fields and public operations by the names that its
// code and the scenes use, in one declarative table per class. The scenario runner reads fields and calls
// operations through it, the scene check reports reference fields that a builder left empty,
// and the window build's inspector shows it.
//
//   // in the class:            TT_TYPE(LoadingManager)
//   // in its .cpp:
//   TT_REGISTER(LoadingManager, engine::Behaviour, t) {
//     t.field("loadingSceneName", &LoadingManager::loadingSceneName)
//      .field("instance", &LoadingManager::instance)          // static fields work too
//      .op("SwitchScene", &LoadingManager::SwitchScene);
//   }

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace engine {

class Component;
class GameObject;

// Several C++ types share a kind: enums and all integers but bool are Int, and a double is a
// Float.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Object, ObjectList, Other };

struct TypeInfo;

// The kind decides which closures are filled, so test one before calling it: scalars have get and
// set, vectors only get, object fields and lists have object, component and size, and Quat and
// Other have none. The void pointer must point to the declaring class, as the owner's cast returns
// it; for static fields it is ignored.
struct FieldInfo {
  std::string name;
  const TypeInfo* owner = nullptr;  // the class that declares it
  FieldKind kind = FieldKind::Other;
  bool isStatic = false;
  /// Scalar read (bool, int, float, string); vectors read as their text form.
  std::function<Value(const void*)> get;
  /// Scalar write; false when the value does not fit the field.
  std::function<bool(void*, const Value&)> set;
  /// Object fields: the referenced object (entry `index` of a list), or nullptr.
  std::function<GameObject*(const void*, int index)> object;
  /// Object fields that refer to components: the referenced component (entry `index` of a
  /// list); nullptr when empty or when the field refers to objects.
  std::function<Component*(const void*, int index)> component;
  /// List fields: the number of entries.
  std::function<int(const void*)> size;
};

struct OpInfo {
  std::string name;
  const TypeInfo* owner = nullptr;  // the class that declares it
  // The number of declared parameters. The call itself does not enforce it: missing arguments are
  // passed as an empty Value and converted, and extra ones are ignored.
  int arity = 0;
  bool isStatic = false;
  std::function<Value(void*, std::span<const Value>)> call;
};

// Holds only what the class itself declares; FindField and FindOp reach inherited members by
// climbing base. Types are compared by address, so there must be one TypeInfo for each class,
// which the static inside StaticType ensures.
struct TypeInfo {
  std::string name;
  // Null ends the climb: Component and the static helper classes have no base.
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  /// The object as this type, or nullptr when it is of another class.
  std::function<void*(Component*)> cast;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

/// Every registered type by name.
class TypeRegistry {
 public:
  // The registry is a static inside the function, so it is built on first use and ready for types
  // that register during static initialization, whatever the order of the source files.
  static TypeRegistry& Get();
  // Stores the pointer without owning it and does not look for duplicates, so the type has to live
  // as long as the registry is used.
  void Add(const TypeInfo* t);
  const TypeInfo* Find(std::string_view name) const;
  const std::vector<const TypeInfo*>& All() const { return types_; }

 private:
  std::vector<const TypeInfo*> types_;
};

namespace detail {
// These traits match the exact type only: a const Ref<T> would count as no Ref, which is why
// FillField strips const and references before it asks.
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsRefVector : std::false_type {};
template <class T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type { using Target = T; };

// Overloads on the pointer type let one closure serve references to objects and to components
// alike.
GameObject* ObjectOf(GameObject* o);
GameObject* ObjectOf(Component* c);
// A reference to an object has no component to give, so null from the component closure does not
// prove that the field is empty; the object closure does.
inline Component* ComponentOf(GameObject*) { return nullptr; }
inline Component* ComponentOf(Component* c) { return c; }

// Converts to the type a field or parameter needs and reports no failure. A Value with no suitable
// conversion gives false or zero, so the string "5" becomes 0 for an int.
template <class V>
V ConvertArg(const Value& v) {
  // bool has to come before the integral case, because it is an integral type too.
  if constexpr (std::is_same_v<V, bool>) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto i = std::get_if<int>(&v)) return *i != 0;
    return false;
  } else if constexpr (std::is_enum_v<V>) {
    // Enums go through int, with no check that the number names an enumerator.
    return static_cast<V>(ConvertArg<int>(v));
  } else if constexpr (std::is_integral_v<V>) {
    if (auto i = std::get_if<int>(&v)) return static_cast<V>(*i);
    // Cuts off the fraction: 2.9 gives 2. The number must fit the target type.
    if (auto f = std::get_if<float>(&v)) return static_cast<V>(*f);
    if (auto b = std::get_if<bool>(&v)) return static_cast<V>(*b);
    return V{};
  } else if constexpr (std::is_floating_point_v<V>) {
    if (auto f = std::get_if<float>(&v)) return static_cast<V>(*f);
    if (auto i = std::get_if<int>(&v)) return static_cast<V>(*i);
    return V{};
  } else if constexpr (std::is_convertible_v<std::string, V>) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    // Other kinds arrive as their text: true gives "true", 2.5 gives "2.5" and an empty Value
    // gives "nothing".
    return V(ToString(v));
  } else {
    // The condition depends on V, so it fails only when this branch is compiled for an actual
    // type, not whenever the header is read.
    static_assert(sizeof(V) == 0, "unsupported operation argument type");
  }
}

// Narrows results to the kinds used here: a double becomes a float and a 64-bit integer becomes an
// int, so large values can lose digits or range. A type that fits none, such as a vector, gives an
// empty Value.
template <class R>
Value ToValue(R&& r) {
  using D = std::decay_t<R>;
  if constexpr (std::is_same_v<D, bool>) return Value(r);
  else if constexpr (std::is_enum_v<D>) return Value(static_cast<int>(r));
  else if constexpr (std::is_integral_v<D>) return Value(static_cast<int>(r));
  else if constexpr (std::is_floating_point_v<D>) return Value(static_cast<float>(r));
  else if constexpr (std::is_convertible_v<D, std::string>) return Value(std::string(r));
  else return Value();
}

std::string VecText(std::span<const float> v);

// The first match wins, so bool again stands before the integers. The scalar kinds agree with what
// ToValue stores, which lets a reader choose by kind which alternative of the Value to expect.
template <class V>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<V, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return FieldKind::Int;
  else if constexpr (std::is_floating_point_v<V>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<V, glm::vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<V, glm::vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<V, glm::vec4>)
    return FieldKind::Vec4;
  else if constexpr (std::is_same_v<V, glm::quat>)
    return FieldKind::Quat;
  else if constexpr (IsRef<V>::value)
    return FieldKind::Object;
  else if constexpr (IsRefVector<V>::value)
    return FieldKind::ObjectList;
  else
    return FieldKind::Other;
}

// The getter maps an object to the address of its member, so instance and static fields share this
// code, and each closure keeps its own copy of the getter. A type that no branch handles, such as
// a quaternion, gets its kind but no closures.
template <class F>
void FillField(FieldInfo& f, auto getter) {
  using V = std::remove_cvref_t<F>;
  f.kind = KindOf<V>();

  if constexpr (std::is_same_v<V, bool> || std::is_arithmetic_v<V> || std::is_enum_v<V> ||
                std::is_same_v<V, std::string>) {
    // The getter takes a mutable object because set needs one. The const_cast only makes the call
    // possible; nothing is written on this path.
    f.get = [getter](const void* o) { return ToValue(*getter(const_cast<void*>(o))); };
    f.set = [getter](void* o, const Value& v) {
      *getter(o) = ConvertArg<V>(v);
      return true;
    };
  } else if constexpr (std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                       std::is_same_v<V, glm::vec4>) {
    // Reads the vector as a run of floats from its first component, length() of them, so 3 for a
    // vec3. No set is filled, which makes vectors read-only through reflection.
    f.get = [getter](const void* o) {
      const V& x = *getter(const_cast<void*>(o));
      return Value(VecText(std::span<const float>(&x[0], V::length())));
    };
  } else if constexpr (IsRef<V>::value) {
    // The index is ignored, since a single reference has one entry at most. The Ref is resolved on
    // each call, so the answer follows later changes of the field.
    f.object = [getter](const void* o, int) -> GameObject* {
      auto* p = getter(const_cast<void*>(o))->Get();
      return p ? ObjectOf(p) : nullptr;
    };
    f.component = [getter](const void* o, int) -> Component* {
      auto* p = getter(const_cast<void*>(o))->Get();
      return p ? ComponentOf(p) : nullptr;
    };
    // Gives 0 or 1, so a caller can loop over a single reference just as over a list.
    f.size = [getter](const void* o) { return getter(const_cast<void*>(o))->Get() ? 1 : 0; };
  } else if constexpr (IsRefVector<V>::value) {
    f.object = [getter](const void* o, int i) -> GameObject* {
      auto& vec = *getter(const_cast<void*>(o));
      // An index outside the list gives null, the same answer as an empty entry. To tell them
      // apart, compare with size, which counts empty entries too.
      if (i < 0 || i >= static_cast<int>(vec.size())) return nullptr;
      auto* p = vec[static_cast<std::size_t>(i)].Get();
      return p ? ObjectOf(p) : nullptr;
    };
    f.component = [getter](const void* o, int i) -> Component* {
      auto& vec = *getter(const_cast<void*>(o));
      if (i < 0 || i >= static_cast<int>(vec.size())) return nullptr;
      auto* p = vec[static_cast<std::size_t>(i)].Get();
      return p ? ComponentOf(p) : nullptr;
    };
    f.size = [getter](const void* o) { return static_cast<int>(getter(const_cast<void*>(o))->size()); };
  }
}

/// A field behind a getter and a setter: the same kinds and texts as a plain field.
template <class V, class Get, class Set>
void FillProperty(FieldInfo& f, Get get, Set set) {
  f.kind = KindOf<V>();
  if constexpr (std::is_same_v<V, bool> || std::is_arithmetic_v<V> || std::is_enum_v<V> ||
                std::is_same_v<V, std::string>) {
    f.get = [get](const void* o) { return ToValue(get(o)); };
    // Writes through the class's setter, not into the member, so whatever the setter does besides
    // storing happens for writes by name as well.
    f.set = [set](void* o, const Value& v) {
      set(o, ConvertArg<V>(v));
      return true;
    };
  } else if constexpr (std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>) {
    f.get = [get](const void* o) {
      // The getter closure returns a copy, which needs a local to live in while VecText reads
      // through its address.
      const V x = get(o);
      return Value(VecText(std::span<const float>(&x[0], V::length())));
    };
  } else {
    // Rejects a property of references at compile time, since no object, component or size closure
    // would be filled for it.
    static_assert(!IsRef<V>::value && !IsRefVector<V>::value, "object fields are plain fields");
  }
}
}  // namespace detail

/// Fills one TypeInfo from pointers to members.
template <class T>
class TypeBuilder {
 public:
  // Keeps a reference to the TypeInfo and stores its address as owner in each entry, so the
  // TypeInfo must stay where it is.
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  // The closure casts the void pointer straight back to T. Nothing checks this, so the pointer has
  // to come from a T, not from a base class whose address may differ.
  template <class F>
  TypeBuilder& field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.owner = &t_;
    detail::FillField<F>(f, [member](void* o) { return &(static_cast<T*>(o)->*member); });
    t_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field the class keeps behind a getter and a setter (to hear of its changes).
  template <class R, class A>
  TypeBuilder& field(std::string name, R (T::*getter)() const, void (T::*setter)(A)) {
    using V = std::remove_cvref_t<R>;
    FieldInfo f;
    f.name = std::move(name);
    f.owner = &t_;
    // The wrappers give FillProperty one shape to work with, whether the setter takes its argument
    // by value or by const reference.
    detail::FillProperty<V>(
        f, [getter](const void* o) -> V { return (static_cast<const T*>(o)->*getter)(); },
        [setter](void* o, const V& v) { (static_cast<T*>(o)->*setter)(v); });
    t_.fields.push_back(std::move(f));
    return *this;
  }

  /// A static field (no instance needed).
  template <class F>
  TypeBuilder& field(std::string name, F* global) {
    FieldInfo f;
    f.name = std::move(name);
    f.isStatic = true;
    f.owner = &t_;
    // The getter ignores its argument, so the closures of a static field accept a null object.
    detail::FillField<F>(f, [global](void*) { return global; });
    t_.fields.push_back(std::move(f));
    return *this;
  }

  // R and A are deduced from the method pointer, so an overloaded method has to be cast to the
  // wanted signature before it is passed.
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
    return addOp<R, A...>(std::move(name), false, [fn](void* o, auto&&... a) { return (static_cast<T*>(o)->*fn)(a...); });
  }
  // A const method has a different pointer type and would not match the overload above.
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (T::*fn)(A...) const) {
    return addOp<R, A...>(std::move(name), false, [fn](void* o, auto&&... a) { return (static_cast<T*>(o)->*fn)(a...); });
  }
  /// A static operation.
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (*fn)(A...)) {
    return addOp<R, A...>(std::move(name), true, [fn](void*, auto&&... a) { return fn(a...); });
  }

 private:
  // R and A are passed explicitly because call is a generic lambda, from which the signature
  // cannot be deduced.
  template <class R, class... A, class Call>
  TypeBuilder& addOp(std::string name, bool isStatic, Call call) {
    OpInfo op;
    op.name = std::move(name);
    op.owner = &t_;
    op.arity = sizeof...(A);
    op.isStatic = isStatic;
    op.call = [call](void* o, std::span<const Value> args) -> Value {
      return invoke<R, A...>(call, o, args, std::index_sequence_for<A...>{});
    };
    t_.ops.push_back(std::move(op));
    return *this;
  }

  template <class R, class... A, class Call, std::size_t... I>
  static Value invoke(const Call& call, void* o, std::span<const Value> args, std::index_sequence<I...>) {
    auto arg = [&](std::size_t i) -> const Value& {
      // Static because the lambda returns a reference, which must still be valid while ConvertArg
      // reads it.
      static const Value none;
      return i < args.size() ? args[i] : none;
    };
    // A void call cannot be passed to ToValue, so it needs its own branch and returns an empty
    // Value.
    if constexpr (std::is_void_v<R>) {
      // Each converted argument is a temporary that lives until the call returns, so a method may
      // take it by const reference but must not keep that reference.
      call(o, detail::ConvertArg<std::remove_cvref_t<A>>(arg(I))...);
      return Value();
    } else {
      return detail::ToValue(call(o, detail::ConvertArg<std::remove_cvref_t<A>>(arg(I))...));
    }
  }

  TypeInfo& t_;
};

}  // namespace engine

/// Declares the reflected type of a component class (inside the class body).
#define TT_TYPE(Class)                                    \
 public:                                                  \
  static const ::engine::TypeInfo& StaticType();          \
  const ::engine::TypeInfo& Type() const override { return StaticType(); } \
                                                          \
 private:

/// Defines the reflected type; the block that follows fills the builder `t`.
#define TT_REGISTER(Class, Base, t)                                                          \
  static void Class##_reflect(::engine::TypeBuilder<Class>& t);                              \
  const ::engine::TypeInfo& Class::StaticType() {                                            \
    static const ::engine::TypeInfo* info = [] {                                              \
      auto* ti = new ::engine::TypeInfo();                                                   \
      ti->name = #Class;                                                                     \
      ti->base = &Base::StaticType();                                                        \
      ti->cast = [](::engine::Component* c) -> void* { return dynamic_cast<Class*>(c); };     \
      ::engine::TypeBuilder<Class> b(*ti);                                                   \
      Class##_reflect(b);                                                                    \
      ::engine::TypeRegistry::Get().Add(ti);                                                 \
      return ti;                                                                             \
    }();                                                                                     \
    return *info;                                                                            \
  }                                                                                          \
  [[maybe_unused]] static const ::engine::TypeInfo& Class##_registered = Class::StaticType(); \
  static void Class##_reflect([[maybe_unused]] ::engine::TypeBuilder<Class>& t)

/// Declares the reflected type of a static helper class (no instances).
#define TT_STATIC_TYPE(Class) \
 public:                      \
  static const ::engine::TypeInfo& StaticType();

/// Defines the reflected type of a static helper class: only static fields and operations.
#define TT_REGISTER_STATIC(Class, t)                                                         \
  static void Class##_reflect(::engine::TypeBuilder<Class>& t);                              \
  const ::engine::TypeInfo& Class::StaticType() {                                            \
    static const ::engine::TypeInfo* info = [] {                                              \
      auto* ti = new ::engine::TypeInfo();                                                   \
      ti->name = #Class;                                                                     \
      ti->cast = [](::engine::Component*) -> void* { return nullptr; };                      \
      ::engine::TypeBuilder<Class> b(*ti);                                                   \
      Class##_reflect(b);                                                                    \
      ::engine::TypeRegistry::Get().Add(ti);                                                 \
      return ti;                                                                             \
    }();                                                                                     \
    return *info;                                                                            \
  }                                                                                          \
  [[maybe_unused]] static const ::engine::TypeInfo& Class##_registered = Class::StaticType(); \
  static void Class##_reflect([[maybe_unused]] ::engine::TypeBuilder<Class>& t)
