/*
 * Decodes UTF-8 one sequence at a time. The validity check and the escaping both step through a
 * string by the length the decoder returns and take 0 to mean that the bytes there are malformed;
 * the format-character test works on a code point that is already decoded.
 */
#include "platform/runtime/Text.h"

namespace eng::Text {

size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t* codePoint) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        if (codePoint) *codePoint = b0;
        return 1;
    }
    size_t len;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0)
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    else
        return 0;
    if (s.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The minimum for each length catches overlong forms: C0 80 decodes to 0, which is below 0x80,
    // so it is refused instead of passing as a second spelling of NUL.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (codePoint) *codePoint = cp;
    return len;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8SequenceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool IsFormatCharacter(char32_t cp) {
    return cp == 0x00AD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x206F) ||
           cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

std::string Printable(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8SequenceAt(s, i);
        // Only the one byte is skipped, so good text right after it survives: E2 82 41 comes out
        // as \xe2\x82A.
        if (n == 0) {
            auto u = static_cast<unsigned char>(s[i]);
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace eng::Text
