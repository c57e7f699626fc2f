#pragma once
#include <string>
#include <string_view>

namespace eng {

// An archive's entry name as it may be printed: control characters (C0, DEL, C1), backslashes and bytes that
// are not UTF-8 become \xNN escapes (a backslash \\), so that a stored name cannot drive the terminal.
std::string PrintableName(std::string_view name);

}  // namespace eng
