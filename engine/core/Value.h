#pragma once
// The small value type at the engine's outside boundary: arguments and results of
// reflected operations, scalar fields read by checks, values yielded by routines.

#include <string>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

/// Human-readable form: "true", "42", "0.5", the string itself, or "nothing".
std::string ToString(const Value& v);

}  // namespace engine
