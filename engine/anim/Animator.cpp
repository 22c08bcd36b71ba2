/*
 * Registers the animator's speed field and answers typed reads of its parameters, where a missing
 * name or a value of another type reads as false or zero.
 */
#include "engine/anim/Animator.h"

namespace engine {

TT_REGISTER(Animator, Behaviour, t) { t.field("speed", &Animator::speed); }

std::optional<Animator::Param> Animator::Get(std::string_view name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return std::nullopt;
  return it->second;
}

bool Animator::GetBool(std::string_view name) const {
  auto p = Get(name);
  return p && std::holds_alternative<bool>(*p) ? std::get<bool>(*p) : false;
}
// Nothing converts between types: a parameter set as integer 3 reads 0.0 here.
float Animator::GetFloat(std::string_view name) const {
  auto p = Get(name);
  return p && std::holds_alternative<float>(*p) ? std::get<float>(*p) : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  auto p = Get(name);
  return p && std::holds_alternative<int>(*p) ? std::get<int>(*p) : 0;
}

}  // namespace engine
