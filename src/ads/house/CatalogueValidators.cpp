/*
 * Ties the HTTP validators of a catalogue download to the stored files they belong to. Keep writes
 * them with stamps of Ads.zip and Ads.json, and ForCheck returns them only while newly taken
 * stamps equal the kept ones. Keep therefore has to run after both files are in place.
 */
#include "ads/house/CatalogueValidators.h"

#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/services/Files.h"

namespace {

// What tells one version of a stored file from another without reading it: its size and its time to the
// nanosecond; null when it is missing.
nlohmann::json Stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // Two numbers make a JSON list, size first: 300 bytes stored at 5 s and 20 ns give [300,
    // 5000000020].
    return {static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

nlohmann::json Stamps(const std::string& dataDir) {
    return {{"Ads.zip", Stamp(eng::Files::Join(dataDir, "Ads.zip"))},
            {"Ads.json", Stamp(eng::Files::Join(dataDir, "Ads.json"))}};
}

}  // namespace

eng::HttpValidators CatalogueValidators::ForCheck(const std::string& dataDir) {
    auto text = eng::Files::Read(eng::Files::Join(dataDir, FileName), 4096);
    if (!text) return {};
    // Parsed without exceptions: damaged text gives a discarded value, which is not an object and
    // so fails the next check.
    nlohmann::json kept = nlohmann::json::parse(*text, nullptr, false);
    // A missing "files" reads as null, which never equals the object Stamps makes.
    if (!kept.is_object() || kept.value("files", nlohmann::json()) != Stamps(dataDir)) {
        eng::Debug::Log("the stored catalogue is not the one last downloaded: it is downloaded whole");
        return {};
    }
    eng::HttpValidators v;
    auto etag = kept.find("etag");
    auto lastModified = kept.find("lastModified");
    if (etag != kept.end() && etag->is_string()) v.etag = etag->get<std::string>();
    if (lastModified != kept.end() && lastModified->is_string()) v.lastModified = lastModified->get<std::string>();
    return v;
}

void CatalogueValidators::Keep(const std::string& dataDir, const eng::HttpValidators& received) {
    std::string path = eng::Files::Join(dataDir, FileName);
    if (received.Empty()) {
        std::remove(path.c_str());
        return;
    }
    nlohmann::json kept = {
        {"etag", received.etag}, {"lastModified", received.lastModified}, {"files", Stamps(dataDir)}};
    if (!eng::Files::WriteAtomic(path, kept.dump()))
        eng::Debug::LogError("cannot write " + path + ": the next check downloads the catalogue whole");
}
