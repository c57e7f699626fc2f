/*
 * Walks a name one UTF-8 sequence at a time, copying what is printable and escaping the rest.
 */
#include "platform/services/ZipNames.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/Text.h"

namespace eng {

namespace {

void Escape(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

}  // namespace

std::string PrintableName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        auto c = static_cast<unsigned char>(name[i]);
        char32_t cp = 0;
        size_t n = Text::Utf8SequenceAt(name, i, &cp);
        // Doubled so that a name spelling out \x1b in plain letters differs from an escaped byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (n == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            // A bad byte (n is 0) is escaped alone; U+0085 is two bytes and becomes \xc2\x85.
            for (size_t k = 0; k < std::max<size_t>(n, 1); ++k) Escape(out, static_cast<unsigned char>(name[i + k]));
        } else if (Text::IsFormatCharacter(cp)) {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(name.substr(i, n));
        }
        // At least one byte, or a bad one would loop forever.
        i += std::max<size_t>(n, 1);
    }
    return out;
}

}  // namespace eng
