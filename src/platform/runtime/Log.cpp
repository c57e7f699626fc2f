#include "platform/runtime/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/runtime/Text.h"

namespace eng {
namespace {
Debug::Sink& SinkRef() {
    static Debug::Sink sink;
    return sink;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
// Code points that reorder or break a line on a terminal without being control characters of their own:
// bidirectional marks, embeddings, overrides and isolates, and the Unicode line and paragraph separators.
bool Reorders(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}
// A text from outside (a link, a file name, a server's answer) must not start a line of its own, send
// terminal escapes or turn the rest of the line around: such characters, and bytes that are not UTF-8,
// are written as escapes.
std::string OneLine(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char ch = text[i];
        char32_t cp = 0;
        size_t n = Text::Utf8SequenceAt(text, i, &cp);
        if (n == 0) {
            auto u = static_cast<unsigned char>(ch);
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
            ++i;
            continue;
        }
        if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\t')
            out += "\\t";
        else if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || Reorders(cp)) {
            out += cp < 0x100 ? "\\x" : "\\u";
            for (int shift = cp < 0x100 ? 4 : 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 15];
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}
// SKYPOP_LOG_TIMES=1 puts the milliseconds since start-up before every echoed line, to see what start-up
// spends its time on; the sink (tests) gets the plain line either way.
const auto gStarted = std::chrono::steady_clock::now();
const bool gStamped = [] {
    const char* v = std::getenv("SKYPOP_LOG_TIMES");
    return v && *v && *v != '0';
}();
void Write(const char* level, const std::string& text) {
    std::string line = std::string(level) + ": " + OneLine(text);
    if (Echo() && gStamped)
        std::fprintf(stderr, "[%8.1f ms] %s\n",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStarted).count(),
                     line.c_str());
    else if (Echo())
        std::fprintf(stderr, "%s\n", line.c_str());
    if (SinkRef()) SinkRef()(line);
}
}  // namespace

void Debug::Log(const std::string& text) {
    Write("info", text);
}
void Debug::LogError(const std::string& text) {
    Write("error", text);
}
void Debug::LogOnce(const std::string& text) {
    static std::set<std::string> seen;
    if (seen.insert(text).second) Log(text);
}
void Debug::SetSink(Sink sink) {
    SinkRef() = std::move(sink);
}
void Debug::SetEcho(bool toStderr) {
    Echo() = toStderr;
}

}  // namespace eng
