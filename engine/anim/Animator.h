#pragma once
// Animator: named parameters (bool, float, int, trigger) that drive an object's animation
// states. Values are stored exactly as set; nothing clamps them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Behaviour.h"

namespace engine {

class Animator : public Behaviour {
  TT_TYPE(Animator)
 public:
  using Param = std::variant<bool, float, int>;

  void SetBool(std::string_view name, bool v) { params_[std::string(name)] = v; }
  void SetFloat(std::string_view name, float v) { params_[std::string(name)] = v; }
  void SetInteger(std::string_view name, int v) { params_[std::string(name)] = v; }
  void SetTrigger(std::string_view name) { params_[std::string(name)] = true; }
  void ResetTrigger(std::string_view name) { params_[std::string(name)] = false; }
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  std::optional<Param> Get(std::string_view name) const;
  const std::map<std::string, Param, std::less<>>& parameters() const { return params_; }

  /// Jumps to a named state.
  void Play(std::string_view state) { state_ = std::string(state); }
  const std::string& state() const { return state_; }
  float speed = 1.0f;

 private:
  std::map<std::string, Param, std::less<>> params_;
  std::string state_;
};

}  // namespace engine
