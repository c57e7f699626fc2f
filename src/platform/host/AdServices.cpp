#include "platform/host/AdServices.h"

#include "platform/render/TestAdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/Files.h"

namespace eng {
namespace {

// The object of that name in the settings, or null (logged) when it is missing or not an object.
const Json* Section(const Json& settings, const char* name) {
    auto it = settings.find(name);
    if (it == settings.end()) {
        Debug::Log(std::string("settings: no \"") + name + "\": it is off");
        return nullptr;
    }
    if (!it->is_object()) {
        Debug::LogError(std::string("settings: \"") + name + "\" is not an object: it is off");
        return nullptr;
    }
    return &*it;
}

// The text under key; null when it is missing, or (logged) not a text.
const Json* Text(const Json& section, const std::string& where, const char* key) {
    auto it = section.find(key);
    if (it == section.end()) return nullptr;
    if (!it->is_string()) {
        Debug::LogError("settings: \"" + where + "." + key + "\" is not a text");
        return nullptr;
    }
    return &*it;
}

std::unique_ptr<AdNetwork> MakeNetwork(Engine& engine, const Json& s) {
    const Json* kind = Text(s, "adNetwork", "kind");
    if (!kind || *kind == "none") return nullptr;
    if (*kind != "test") {
        Debug::LogError("settings: \"adNetwork.kind\" is " + kind->dump() + ", not \"test\" or \"none\": ads are off");
        return nullptr;
    }
    TestAdNetwork::Options o;
    if (auto it = s.find("loadDelay"); it != s.end()) {
        if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 60)
            o.loadDelay = it->get<double>();
        else
            Debug::LogError("settings: \"adNetwork.loadDelay\" is not a number of seconds from 0 to 60");
    }
    if (auto it = s.find("failLoads"); it != s.end()) {
        if (it->is_boolean())
            o.failLoads = it->get<bool>();
        else
            Debug::LogError("settings: \"adNetwork.failLoads\" is not true or false");
    }
    return std::make_unique<TestAdNetwork>(engine, o);
}

std::unique_ptr<Analytics> MakeSink(Engine& engine, const Json& s) {
    const Json* sink = Text(s, "analytics", "sink");
    if (!sink || *sink == "none") return nullptr;
    if (*sink != "file") {
        Debug::LogError("settings: \"analytics.sink\" is " + sink->dump() + ", not \"file\" or \"none\": it is off");
        return nullptr;
    }
    if (engine.DataDir().empty()) {
        Debug::LogError("settings: \"analytics.sink\" is \"file\" but there is no data folder: it is off");
        return nullptr;
    }
    return std::make_unique<FileAnalytics>(Files::Join(engine.DataDir(), "analytics.jsonl"));
}

}  // namespace

void InstallAdServices(Engine& engine) {
    const Json& settings = engine.Settings();
    const Json* network = Section(settings, "adNetwork");
    engine.SetAdNetwork(network ? MakeNetwork(engine, *network) : nullptr);
    const Json* analytics = Section(settings, "analytics");
    engine.SetAnalytics(analytics ? MakeSink(engine, *analytics) : nullptr);
}

}  // namespace eng
