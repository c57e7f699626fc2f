/*
 * Turns the "adNetwork" and "analytics" objects of the settings into devices and gives them to the
 * engine. For each one the object is looked for first, then the text that picks the kind is read,
 * then the device is made. Null at the end of that path means off, and the engine's setters put a
 * do-nothing device in its place.
 */
#include "platform/host/AdServices.h"

#include "platform/render/TestAdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"

namespace eng {
namespace {

using SettingsFile::Found;

// Whether the settings hold an object of that name; said when it is missing, an error when it is no object.
bool Section(const Json& settings, const char* name) {
    auto s = SettingsFile::ReadSection(settings, name);
    if (s.found == Found::missing) Debug::Log(std::string("settings: no \"") + name + "\": it is off");
    if (s.found == Found::wrongKind)
        Debug::LogError(std::string("settings: \"") + name + "\" is not an object: it is off");
    return s.value.has_value();
}

// The text under section.key; none when it is missing, or (logged) not a text.
std::optional<std::string> Text(const Json& settings, const char* section, const char* key) {
    auto t = SettingsFile::ReadText(settings, section, key);
    if (t.found == Found::wrongKind)
        Debug::LogError(std::string("settings: \"") + section + "." + key + "\" is not a text");
    return t.value;
}

// Null for a missing kind, for "none" and, with an error line, for an unknown one.
std::unique_ptr<AdNetwork> MakeNetwork(Engine& engine, const Json& settings) {
    auto kind = Text(settings, "adNetwork", "kind");
    if (!kind || *kind == "none") return nullptr;
    if (*kind != "test") {
        // Going through Json puts quotes round the text and escapes it, so odd characters show in
        // the log.
        Debug::LogError("settings: \"adNetwork.kind\" is " + Json(*kind).dump() +
                        ", not \"test\" or \"none\": ads are off");
        return nullptr;
    }
    TestAdNetwork::Options o;
    auto delay = SettingsFile::ReadNumber(settings, "adNetwork", "loadDelay");
    // Both ends count: 60 is taken, 61 is logged. A bad delay or flag only keeps the default from
    // Options; the network is still made.
    if (delay.value && *delay.value >= 0 && *delay.value <= 60)
        o.loadDelay = *delay.value;
    else if (delay.found != Found::missing)
        Debug::LogError("settings: \"adNetwork.loadDelay\" is not a number of seconds from 0 to 60");
    auto fail = SettingsFile::ReadFlag(settings, "adNetwork", "failLoads");
    if (fail.value)
        o.failLoads = *fail.value;
    else if (fail.found != Found::missing)
        Debug::LogError("settings: \"adNetwork.failLoads\" is not true or false");
    return std::make_unique<TestAdNetwork>(engine, o);
}

std::unique_ptr<Analytics> MakeSink(Engine& engine, const Json& settings) {
    auto sink = Text(settings, "analytics", "sink");
    if (!sink || *sink == "none") return nullptr;
    if (*sink != "file") {
        Debug::LogError("settings: \"analytics.sink\" is " + Json(*sink).dump() +
                        ", not \"file\" or \"none\": it is off");
        return nullptr;
    }
    // The sink writes into the data folder, so a run without one cannot have it.
    if (engine.DataDir().empty()) {
        Debug::LogError("settings: \"analytics.sink\" is \"file\" but there is no data folder: it is off");
        return nullptr;
    }
    return std::make_unique<FileAnalytics>(Files::Join(engine.DataDir(), "analytics.jsonl"));
}

}  // namespace

void InstallAdServices(Engine& engine) {
    const Json& settings = engine.Settings();
    // Both setters are called on every path, so a second call with other settings also replaces
    // what the first one put in.
    engine.SetAdNetwork(Section(settings, "adNetwork") ? MakeNetwork(engine, settings) : nullptr);
    engine.SetAnalytics(Section(settings, "analytics") ? MakeSink(engine, settings) : nullptr);
}

}  // namespace eng
