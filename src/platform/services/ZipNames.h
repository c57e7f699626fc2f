#pragma once
#include <string>
#include <string_view>

namespace eng {

// An archive's entry name as it may be printed: control characters (C0, DEL, C1), backslashes and bytes that
// are not UTF-8 become \xNN escapes (a backslash \\), and format characters (zero-width, bidirectional
// controls) \uNNNN, so that a stored name can neither drive the terminal nor pass for another name.
std::string PrintableName(std::string_view name);

}  // namespace eng
