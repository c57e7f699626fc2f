/*
 * Builds each message into one "level: text" line and sends it to stderr while echo is on, and to
 * the sink when one is set.
 */
#include "platform/Log.h"

#include <cstdio>
#include <set>

namespace eng {
namespace {
// A function-local static is built on first use, so logging works even during static
// initialization.
Debug::Sink& SinkRef() {
    static Debug::Sink sink;
    return sink;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
void Write(const char* level, const std::string& text) {
    std::string line = std::string(level) + ": " + text;
    if (Echo()) std::fprintf(stderr, "%s\n", line.c_str());
    if (SinkRef()) SinkRef()(line);
}
}  // namespace

void Debug::Log(const std::string& text) { Write("info", text); }
void Debug::LogError(const std::string& text) { Write("error", text); }
void Debug::LogOnce(const std::string& text) {
    static std::set<std::string> seen;
    // insert reports true only for a new text: logging "x" twice writes "info: x" once.
    if (seen.insert(text).second) Log(text);
}
void Debug::SetSink(Sink sink) { SinkRef() = std::move(sink); }
void Debug::SetEcho(bool toStderr) { Echo() = toStderr; }

}  // namespace eng
