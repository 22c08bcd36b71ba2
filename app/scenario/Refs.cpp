/*
 * Turns the textual references of a scenario into live components and objects. ParseClassRef
 * splits a word into class, instance, member and index, and fails on anything else. ResolveObject
 * tries that reading on the first path step, falls back to an object name, then walks the
 * remaining steps through the children. Instances are looked up afresh on each call and nothing is
 * cached, so the same reference can pick another object once the scenes change.
 */
#include "app/scenario/Refs.h"

#include <cctype>

namespace app::scenario {

namespace {
bool IsIdent(const std::string& s) {
  // The cast matters: the <cctype> functions are undefined for negative values, which a plain char
  // can hold for non-ASCII text.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

std::optional<int> ParseIndex(const std::string& s) {
  // Nine digits at most, so the largest value, 999999999, fits an int and std::stoi cannot
  // overflow. Signs and spaces are refused, so an index is never negative.
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::stoi(s);
}
}  // namespace

std::optional<ClassRef> ParseClassRef(const std::string& text) {
  ClassRef ref;
  std::string head = text;
  std::string member;
  if (auto dot = text.find('.'); dot != std::string::npos) {
    head = text.substr(0, dot);
    member = text.substr(dot + 1);
  }
  if (auto hash = head.find('#'); hash != std::string::npos) {
    ref.instance = ParseIndex(head.substr(hash + 1));
    if (!ref.instance) return std::nullopt;
    head = head.substr(0, hash);
  }
  if (!IsIdent(head)) return std::nullopt;
  ref.type = engine::TypeRegistry::Get().Find(head);
  // An unregistered name is no error here; it lets ResolveObject treat the word as an object's
  // name.
  if (!ref.type) return std::nullopt;
  if (!member.empty()) {
    if (auto br = member.find('['); br != std::string::npos) {
      if (member.back() != ']') return std::nullopt;
      // The length leaves out the name and both brackets: in "Items[12]" the size is 9 and `br` is
      // 5, so 2 characters remain. "Items[]" leaves none, which ParseIndex refuses.
      ref.index = ParseIndex(member.substr(br + 1, member.size() - br - 2));
      if (!ref.index) return std::nullopt;
      member = member.substr(0, br);
    }
    if (!IsIdent(member)) return std::nullopt;
    ref.member = member;
  }
  return ref;
}

std::vector<engine::Component*> Instances(engine::Engine& e, const engine::TypeInfo& type) {
  std::vector<engine::Component*> out;
  for (engine::Scene* s : e.scenes().loadedScenes()) {
    s->ForEachObject([&](engine::GameObject& o) {
      // Destroyed objects can still be met during the walk; counting them would shift the #k
      // numbering.
      if (o.IsDestroyed()) return;
      for (auto& c : o.components()) {
        if (type.cast(c.get())) out.push_back(c.get());
      }
    });
  }
  return out;
}

engine::Component* PickInstance(engine::Engine& e, const ClassRef& ref) {
  auto all = Instances(e, *ref.type);
  if (ref.instance) {
    // A #k past the end gives null rather than falling back to another instance.
    return *ref.instance < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(*ref.instance)] : nullptr;
  }
  for (auto* c : all) {
    if (c->gameObject().activeInHierarchy()) return c;
  }
  return all.empty() ? nullptr : all.front();
}

namespace {
engine::GameObject* FieldObject(engine::Engine& e, const ClassRef& ref, std::string& why) {
  const engine::FieldInfo* f = ref.type->FindField(ref.member);
  if (!f) {
    why = ref.type->name + " has no field " + ref.member;
    return nullptr;
  }
  if (!f->object) {
    why = ref.type->name + "." + ref.member + " does not refer to objects";
    return nullptr;
  }
  void* self = nullptr;
  if (!f->isStatic) {
    engine::Component* c = PickInstance(e, ref);
    if (!c) {
      why = "no instance of " + ref.type->name;
      return nullptr;
    }
    self = f->owner->cast(c);
  }
  int index = ref.index.value_or(0);
  // A list needs an explicit index, so that element 0 is not taken silently.
  if (f->kind == engine::FieldKind::ObjectList && !ref.index) {
    why = ref.type->name + "." + ref.member + " is a list: give an index";
    return nullptr;
  }
  engine::GameObject* o = f->object(self, index);
  if (!o) why = ref.type->name + "." + ref.member + (ref.index ? "[" + std::to_string(index) + "]" : "") + " is empty";
  return o;
}
}  // namespace

// Gives no reason on failure, since null also means that REF is simply of another form. A path
// with '/' ends at an object, not at a field, so it is refused at once.
engine::Component* ReferencedComponent(engine::Engine& e, const std::string& ref) {
  if (ref.find('/') != std::string::npos) return nullptr;
  auto cls = ParseClassRef(ref);
  if (!cls || cls->member.empty()) return nullptr;
  const engine::FieldInfo* f = cls->type->FindField(cls->member);
  if (!f || !f->component) return nullptr;
  void* self = nullptr;
  if (!f->isStatic) {
    engine::Component* c = PickInstance(e, *cls);
    if (!c) return nullptr;
    self = f->owner->cast(c);
  }
  return f->component(self, cls->index.value_or(0));
}

engine::GameObject* ResolveObject(engine::Engine& e, const std::string& ref, std::string& why) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = ref.find('/', start);
    // "Menu/#1/Label" becomes "Menu", "#1" and "Label". At least one part is always pushed, so
    // parts[0] exists even for an empty REF.
    parts.push_back(ref.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  engine::GameObject* o = nullptr;
  // The class reading comes first: a scene object named like a registered class is not looked up
  // by that name, even when the class has no instance.
  if (auto cls = ParseClassRef(parts[0])) {
    if (cls->member.empty()) {
      engine::Component* c = PickInstance(e, *cls);
      if (!c) {
        why = "no instance of " + cls->type->name;
        return nullptr;
      }
      o = &c->gameObject();
    } else {
      o = FieldObject(e, *cls, why);
      if (!o) return nullptr;
    }
  } else {
    o = e.scenes().Find(parts[0]);
    if (!o) {
      why = "no object named " + parts[0];
      return nullptr;
    }
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& step = parts[i];
    engine::Transform* next = nullptr;
    if (!step.empty() && step[0] == '#') {
      // A malformed index leaves `next` null and ends in the same "has no child" answer.
      auto idx = ParseIndex(step.substr(1));
      if (idx) next = o->transform().GetChild(*idx);
    } else {
      next = o->transform().Find(step);
    }
    if (!next) {
      why = o->name + " has no child " + step;
      return nullptr;
    }
    o = &next->gameObject();
  }
  return o;
}

}  // namespace app::scenario
