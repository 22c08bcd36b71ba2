/*
 * Looks up fields, operations and types by name, and builds by hand the two descriptions,
 * Component and Behaviour, that registered component classes chain to through their base pointers.
 * Each StaticType here builds its description on the first call, puts it in the shared registry
 * and returns the same object from then on. The rest turns stored values and float vectors into
 * text.
 */
#include "engine/core/Reflection.h"

#include <cstdio>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

// Walks from the class towards its root, so a field of a derived class hides one of the same name
// in its base. The result points into the fields vector, so adding a field to that type can
// invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& f : t->fields) {
      if (f.name == n) return &f;
    }
  }
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& o : t->ops) {
      if (o.name == n) return &o;
    }
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo* t) { types_.push_back(t); }

// Searches in order of registration: of two types with the same name, the first one added wins.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (auto* t : types_) {
    if (t->name == name) return t;
  }
  return nullptr;
}

namespace detail {
GameObject* ObjectOf(GameObject* o) { return o; }
GameObject* ObjectOf(Component* c) { return &c->gameObject(); }

// Three floats 1, 0.5 and 2 give "(1, 0.5, 2)", and an empty span gives "()".
std::string VecText(std::span<const float> v) {
  std::string out = "(";
  char buf[32];
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%g", i ? ", " : "", static_cast<double>(v[i]));
    out += buf;
  }
  return out + ")";
}
}  // namespace detail

namespace {
// The type is allocated and kept for the whole run, because the registry and the base pointers of
// derived types hold its address.
const TypeInfo& MakeRoot(const char* name, const TypeInfo* base, std::function<void*(Component*)> cast) {
  auto* ti = new TypeInfo();
  ti->name = name;
  ti->base = base;
  ti->cast = std::move(cast);
  TypeRegistry::Get().Add(ti);
  return *ti;
}
}  // namespace

const TypeInfo& Component::StaticType() {
  static const TypeInfo& t = MakeRoot("Component", nullptr, [](Component* c) -> void* { return c; });
  return t;
}
const TypeInfo& Component::Type() const { return StaticType(); }

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo& t = [] () -> const TypeInfo& {
    // MakeRoot creates the object non-const, so casting const away to add the field is allowed.
    auto& ti = const_cast<TypeInfo&>(MakeRoot("Behaviour", &Component::StaticType(),
                                              [](Component* c) -> void* { return dynamic_cast<Behaviour*>(c); }));
    FieldInfo f;
    f.name = "enabled";
    f.owner = &ti;
    f.kind = FieldKind::Bool;
    f.get = [](const void* o) { return Value(static_cast<const Behaviour*>(o)->enabled()); };
    f.set = [](void* o, const Value& v) {
      static_cast<Behaviour*>(o)->set_enabled(detail::ConvertArg<bool>(v));
      return true;
    };
    ti.fields.push_back(std::move(f));
    return ti;
  }();
  return t;
}

std::string ToString(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, v);
}

}  // namespace engine
