#pragma once
#include <string>

#include "platform/services/Analytics.h"

namespace eng {

// The analytics sink of a desktop build: each event is one JSON line appended to a file,
// {"event": "screen_view", "params": {"screen_name": "Level"}}. Only what the game passes is written:
// no identifier of the player or the device, no clock.
class FileAnalytics : public Analytics {
public:
    static constexpr const char* ScreenViewEvent = "screen_view";
    static constexpr const char* ScreenNameParameter = "screen_name";

    explicit FileAnalytics(std::string path);
    void LogEvent(const std::string& name, const Parameters& parameters) override;
    void LogScreenView(const std::string& screenName) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool failureLogged_ = false;
};

}  // namespace eng
