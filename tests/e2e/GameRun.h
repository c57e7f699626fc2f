#pragma once
// One headless run of the real game on the real scene files, and what its dumps show.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped settings with every web address on a closed port of this machine, so that a run never
// looks up or reaches another host; with the network's ads on or off. Tests of the web features start
// their own sample service and pass settings of their own.
inline std::string LocalSettings(bool networkAds) {
    struct File {
        fs::path path;
        ~File() {
            if (!path.empty()) fs::remove(path);
        }
    };
    static File files[2];
    File& file = files[networkAds ? 1 : 0];
    if (file.path.empty()) {
        file.path = fs::temp_directory_path() / ("skypop-e2e-settings-" + std::to_string(::getpid()) + "-" +
                                                 (networkAds ? "ads" : "no-ads") + ".json");
        std::ifstream in(fs::path(SKYPOP_ASSET_DIR) / "config" / "settings.json");
        json settings = json::parse(in, nullptr, false);
        if (!settings.is_object()) settings = json::object();
        const std::string closed = "http://127.0.0.1:9";  // the discard port: nothing listens, refused at once
        if (settings.contains("houseAds") && settings["houseAds"].is_object()) settings["houseAds"]["baseUrl"] = closed;
        if (settings.contains("crossPromo") && settings["crossPromo"].is_object())
            settings["crossPromo"]["listUrl"] = closed + "/appads-android.php";
        if (!networkAds) settings["adNetwork"] = {{"kind", "none"}};
        std::ofstream(file.path) << settings.dump(1);
    }
    return "--settings '" + file.path.string() + "'";
}

// The same with the network's ads off, for runs about something else: an interstitial covers the game a
// second into every screen but the title.
inline std::string WithoutNetworkAds() {
    return LocalSettings(false);
}

// One headless run of the real game on the real scene files, in a fresh folder of its own.
class GameRun {
public:
    explicit GameRun(const std::string& script, const std::string& extra = "") {
        dir_ = fs::temp_directory_path() / ("skypop-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::path scriptPath =
            fs::path(script).is_absolute() ? fs::path(script) : fs::path(SKYPOP_TEST_DIR) / "e2e" / "scripts" / script;
        std::string cmd = "cd '" + dir_.string() +
                          "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                          "' --headless --seed 7 --data-dir data --script '" +
                          scriptPath.string() + "' " +
                          (extra.find("--settings") == std::string::npos ? LocalSettings(true) + " " : std::string()) +
                          extra + " > out.log 2> err.log";
        int status = std::system(cmd.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log = ReadText(dir_ / "err.log");
    }
    ~GameRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }
    fs::path Dir() const { return dir_; }
    bool Has(const std::string& dump) const { return fs::exists(dir_ / dump); }
    json Dump(const std::string& name) const {
        std::string text = ReadText(dir_ / name);
        if (text.empty()) {
            ADD_FAILURE() << "no dump " << name << "; the run's log:\n" << log;
            return json::object();
        }
        return json::parse(text);
    }
    json Prefs() const { return json::parse(ReadText(dir_ / "data" / "prefs.json")); }

    int exitCode = -1;
    std::string log;

private:
    fs::path dir_;
    static inline int next_ = 0;
};

// A shared flag of a dump; null (and a failure) when the dump does not show it.
inline json Flag(const json& dump, const std::string& name) {
    if (!dump.contains("flags") || !dump["flags"].contains(name)) {
        ADD_FAILURE() << "the dump shows no flag " << name;
        return json();
    }
    return dump["flags"][name];
}

// Objects of the dump that are active and carry a component of that type.
inline int CountWith(const json& dump, const std::string& type) {
    int n = 0;
    for (auto& o : dump["objects"])
        if (o["active"].get<bool>())
            for (auto& c : o["components"])
                if (c["type"] == type) ++n;
    return n;
}

}  // namespace e2e
