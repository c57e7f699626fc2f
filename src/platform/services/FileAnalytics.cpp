#include "platform/services/FileAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace eng {

FileAnalytics::FileAnalytics(std::string path) : path_(std::move(path)) {}

void FileAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    nlohmann::json line{{"event", name}, {"params", parameters}};
    // One write of the whole line to a file opened for appending: a crash loses at most the last event,
    // and never mixes two.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!ok && !failureLogged_) {
        failureLogged_ = true;
        Debug::LogError("analytics events cannot be written to " + path_);
    }
}

void FileAnalytics::LogScreenView(const std::string& screenName) {
    LogEvent(ScreenViewEvent, {{ScreenNameParameter, screenName}});
}

}  // namespace eng
