#pragma once
// Resolving scenario references (REF) to objects and components of the loaded scenes:
//   CLASS.FIELD, CLASS.FIELD[i], CLASS#k.FIELD   what a behaviour's field refers to
//   CLASS, CLASS#k                               the object carrying that instance
//   NAME                                         the first object of that name, depth-first
//   .../NAME, .../#i                             a child by name or by index

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace app::scenario {

/// A class reference without its steps: CLASS, its instance index and an optional member.
struct ClassRef {
  const engine::TypeInfo* type = nullptr;
  std::optional<int> instance;
  std::string member;
  std::optional<int> index;
};

/// Parses "CLASS[#k][.MEMBER[[i]]]" when CLASS names a registered type.
std::optional<ClassRef> ParseClassRef(const std::string& text);

/// Every live instance of `type` in the loaded scenes, in scene order (persistent last).
std::vector<engine::Component*> Instances(engine::Engine& e, const engine::TypeInfo& type);

/// The instance a class reference picks: #k, else the first active, else the first.
engine::Component* PickInstance(engine::Engine& e, const ClassRef& ref);

/// Resolves REF to an object; on failure returns nullptr and says why in `why`.
engine::GameObject* ResolveObject(engine::Engine& e, const std::string& ref, std::string& why);

/// The component REF names when it is CLASS.FIELD or CLASS.FIELD[i] of a field that refers to
/// a component (SoundManager.MusicAudiosource); nullptr for any other REF.
engine::Component* ReferencedComponent(engine::Engine& e, const std::string& ref);

}  // namespace app::scenario
