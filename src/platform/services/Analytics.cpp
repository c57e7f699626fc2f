/*
 * Gives analytics calls two local endings: one sink drops them after a single log line, the other
 * appends events and screen views to one list.
 */
#include "platform/services/Analytics.h"

#include "platform/runtime/Log.h"

namespace eng {

void NullAnalytics::Note() {
    if (noted_) return;
    noted_ = true;
    Debug::Log("No analytics configured: events are not sent");
}

void RecordingAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    records.push_back({false, name, parameters});
}

void RecordingAnalytics::LogScreenView(const std::string& screenName) {
    records.push_back({true, screenName, {}});
}

}  // namespace eng
