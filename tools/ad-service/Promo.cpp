/*
 * Adds two GET routes to an HTTP server: one returns the list of promoted apps as JSON, the other
 * the pictures that the list points to. Both read from disk on each request, so edits to the
 * folder show up without a restart. The link between them is the "/promo/" address, which
 * BuildList writes into each entry and the second route answers.
 */
#include "Promo.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

// The folder holds "promo.json", a list of the promoted apps ({"picture": file name, "url": ...,
// "Bundleid": ...}), and the pictures it names. The list the game receives carries, for each app, the address
// at which this same service serves its picture.

namespace {

namespace fs = std::filesystem;

// Gives nullopt when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A picture is served by its plain file name only: no folders, nothing hidden, PNG or JPEG.
bool PlainPictureName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    // isalnum is undefined for negative values, so the character is made unsigned first. Slashes
    // and backslashes fail this test.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    // Only the last extension counts and case matters: "a.png.jpg" passes as a JPEG, "A.PNG" is
    // refused.
    auto ext = fs::path(name).extension().string();
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::optional<std::string> BuildList(const fs::path& folder, const std::string& baseUrl, std::string& error) {
    auto text = ReadWhole(folder / "promo.json");
    if (!text) {
        error = "cannot read " + (folder / "promo.json").string();
        return std::nullopt;
    }
    nlohmann::json apps;
    try {
        apps = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        error = (folder / "promo.json").string() + " is not valid JSON: " + e.what();
        return std::nullopt;
    }
    if (!apps.is_array()) {
        error = (folder / "promo.json").string() + " is not a list";
        return std::nullopt;
    }
    // Created as an array so that an empty input gives "[]" and not "null".
    nlohmann::json list = nlohmann::json::array();
    for (const auto& app : apps) {
        // Items that are not objects are left out without failing the whole list.
        if (!app.is_object()) continue;
        nlohmann::json entry;
        // Copied unchanged, whatever their type. The picture must be a string, because get would
        // throw on anything else; "a.png" becomes baseUrl followed by "/promo/a.png".
        if (app.contains("url")) entry["url"] = app["url"];
        if (app.contains("Bundleid")) entry["Bundleid"] = app["Bundleid"];
        if (app.contains("picture") && app["picture"].is_string())
            entry["imagelink"] = baseUrl + "/promo/" + app["picture"].get<std::string>();
        list.push_back(entry);
    }
    return list.dump();
}

}  // namespace

void AddPromoRoutes(httplib::Server& server, const std::string& promoDir, const std::string& baseUrl) {
    // The handlers run after this function has returned, so they keep their own copies of the
    // strings.
    server.Get("/appads-android.php", [promoDir, baseUrl](const httplib::Request&, httplib::Response& res) {
        std::string error;
        auto body = BuildList(promoDir, baseUrl, error);
        if (!body) {
            // The details, with the file path, go to the service's own error output, and the
            // client gets only a general message.
            std::fprintf(stderr, "skypop-ad-service: %s\n", error.c_str());
            res.status = 500;
            res.set_content("the cross-promotion list cannot be read\n", "text/plain");
            return;
        }
        res.set_content(*body, "application/json");
    });
    // The pattern matches a single path segment, which becomes the file name.
    server.Get(R"(/promo/([^/]+))", [promoDir](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        fs::path path = fs::path(promoDir) / name;
        std::error_code ec;
        std::optional<std::string> bytes;
        // The name is checked before the disk is touched. symlink_status does not follow links, so
        // a link is not served, and with ec a missing file gives false instead of throwing.
        if (PlainPictureName(name) && fs::is_regular_file(fs::symlink_status(path, ec))) bytes = ReadWhole(path);
        // A refused name, a missing file and an unreadable one all get the same answer.
        if (!bytes) {
            res.status = 404;
            res.set_content("no such picture\n", "text/plain");
            return;
        }
        // PlainPictureName lets through only three extensions, so whatever is not PNG here is
        // JPEG.
        auto ext = path.extension().string();
        res.set_content(*bytes, ext == ".png" ? "image/png" : "image/jpeg");
    });
}
