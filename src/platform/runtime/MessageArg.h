#pragma once
#include <string>
#include <variant>

namespace eng {

// The one argument (or none) of a message sent by operation name.
using MessageArg = std::variant<std::monostate, int, float, bool, std::string>;

}  // namespace eng
