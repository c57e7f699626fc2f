#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::Text {

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t* codePoint = nullptr);
bool IsValidUtf8(std::string_view s);
// Characters that change how text around them shows without showing themselves: zero-width marks and joiners,
// the byte-order mark, bidirectional controls, line and paragraph separators. A name holding one can look like
// another name.
bool IsFormatCharacter(char32_t cp);
// The text with every malformed byte written as \xNN, for messages about text that is not UTF-8.
std::string Printable(std::string_view s);

}  // namespace eng::Text
