#pragma once
#include <functional>
#include <string>

namespace eng {

// The debug log: one line each on standard error, "info: TEXT" or "error: TEXT".
class Debug {
public:
    static void Log(const std::string& text);
    static void LogError(const std::string& text);
    // Logs a text only the first time it is seen (missing images, no sound device...).
    static void LogOnce(const std::string& text);

    // Tests capture the log; the sink receives the full line ("info: ...").
    using Sink = std::function<void(const std::string& line)>;
    static void SetSink(Sink sink);
    static void SetEcho(bool toStderr);
};

}  // namespace eng
