#include "platform/runtime/Log.h"

#include <cstdio>
#include <set>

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
// A text from outside (a link, a file name, a server's answer) must not start a line of its own or send
// terminal escapes: control characters are written as escapes.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u != 0x7f) out += ch;
        else if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\t') out += "\\t";
        else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}
void Write(const char* level, const std::string& text) {
    std::string line = std::string(level) + ": " + OneLine(text);
    if (Echo()) std::fprintf(stderr, "%s\n", line.c_str());
    if (SinkRef()) SinkRef()(line);
}
}  // namespace

void Debug::Log(const std::string& text) { Write("info", text); }
void Debug::LogError(const std::string& text) { Write("error", text); }
void Debug::LogOnce(const std::string& text) {
    static std::set<std::string> seen;
    if (seen.insert(text).second) Log(text);
}
void Debug::SetSink(Sink sink) { SinkRef() = std::move(sink); }
void Debug::SetEcho(bool toStderr) { Echo() = toStderr; }

}  // namespace eng
