#pragma once
#include <map>
#include <string>
#include <vector>

namespace eng {

// The analytics sink. Its real SDK exists only on phones; the engine owns one implementation and the game
// reaches it through Engine::GetAnalytics().
class Analytics {
public:
    using Parameters = std::map<std::string, std::string>;
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name, const Parameters& parameters) = 0;
    // The sink's own standard screen-view event, naming the screen.
    virtual void LogScreenView(const std::string& screenName) = 0;
};

// No sink configured (desktop): events go nowhere; the first one says so in the log.
class NullAnalytics : public Analytics {
public:
    void LogEvent(const std::string&, const Parameters&) override { Note(); }
    void LogScreenView(const std::string&) override { Note(); }

private:
    void Note();
    bool noted_ = false;
};

// Keeps every call in order, for tests.
class RecordingAnalytics : public Analytics {
public:
    struct Record {
        bool screenView = false;
        std::string name;  // the event's name, or the screen's for a screen view
        Parameters parameters;
    };
    void LogEvent(const std::string& name, const Parameters& parameters) override;
    void LogScreenView(const std::string& screenName) override;

    std::vector<Record> records;
};

}  // namespace eng
