#pragma once
#include <archive.h>
#include <archive_entry.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "AdService.h"
#include "ads/house/TaviAdsClient.h"
#include "platform/services/Preferences.h"
#include "support/EngineTest.h"

// An archive as a hostile server may build it: entries in the order given, a name ending in "/" a folder, and
// then links (name, target).
inline std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries,
                         const std::vector<std::pair<std::string, std::string>>& links = {}) {
    std::string out;
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open(
        a, &out, nullptr,
        [](struct archive*, void* o, const void* b, size_t n) -> la_ssize_t {
            static_cast<std::string*>(o)->append(static_cast<const char*>(b), n);
            return static_cast<la_ssize_t>(n);
        },
        nullptr);
    for (const auto& [name, data] : entries) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, !name.empty() && name.back() == '/' ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        if (!data.empty()) archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    for (const auto& [name, target] : links) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_symlink(e, target.c_str());
        archive_write_header(a, e);
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A headless engine whose house-ad settings point at a sample service (or nowhere) and whose data folder
// holds what a test puts there.
class HouseAdsTest : public EngineTest {
protected:
    void UseService(const std::string& baseUrl, const std::string& appId = "app", const std::string& caFile = "") {
        nlohmann::json s = {{"houseAds", {{"baseUrl", baseUrl}, {"appId", appId}}}};
        if (!caFile.empty()) s["http"] = {{"caFile", caFile}};
        engine().SetSettings(s);
    }
    // Frames go by, as the game runs them, until pred holds (one frame at least); at most 30 s of wall-clock time.
    bool StepUntil(const std::function<bool()>& pred) {
        Step();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    static nlohmann::json Entry(const nlohmann::json& type, const std::string& name,
                                const std::string& image = "thumb-snail-farm.png", int w = 512, int h = 288) {
        return {{"AdvertType", type},
                {"AppName", name},
                {"AppUrl", "https://apps.example.com/" + name},
                {"Image", "https://ads.example.com/img/" + image},
                {"ImageWidth", w},
                {"ImageHeight", h}};
    }
    static nlohmann::json Full(const std::string& name) { return Entry(2, name, "full-snail-race.png", 720, 1280); }
    // A catalogue straight in the data folder, as an earlier download left it.
    void StoreCatalogue(const nlohmann::json& ads) {
        WritePictures(dataDir);
        WriteText(dataDir + "/Ads.json", ads.dump());
    }
    // A catalogue for the service to serve to app id "app".
    static void ServeCatalogue(const std::string& root, const nlohmann::json& ads) {
        WritePictures(root + "/app");
        WriteText(root + "/app/Ads.json", ads.dump());
    }
    std::string Stored() { return engine().GetPrefs().GetString("TaviAds.LastCheckTime"); }
    std::vector<std::string> TakeThumbNames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            auto ad = TaviAdsClient::GetThumbAd();
            out.push_back(ad ? ad->appName : "none");
        }
        return out;
    }
    // A scene with a client (first, as in the game's scenes) and the given extra objects.
    bool LoadClientScene(const std::string& objects = "") {
        return LoadJsonScene("Ads", R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
          {"name": "Client", "components": [{"type": "TaviAdsClient"}]})" +
                                        (objects.empty() ? "" : "," + objects) + "]}");
    }
    TaviAdsClient* Client() {
        auto* o = engine().Find("Client");
        return o ? o->GetComponent<TaviAdsClient>() : nullptr;
    }
    static std::string View(const std::string& name, float x) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D"}, {"type": "TaviThumbAd"}]})";
    }
};
