#pragma once
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace eng {

// Integer and text values by key, kept in one JSON file of the data folder.
// Saved on request, when the app quits and when it goes to the background.
class Preferences {
public:
    explicit Preferences(std::string path);  // empty path: kept in memory only
    // Reads the file; a damaged one is moved aside and the store starts empty.
    void Load();
    bool Save();

    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    nlohmann::json ToJson() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::map<std::string, std::variant<int, std::string>> values_;
};

// The game-facing calls on the engine's store.
namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void Save();
}  // namespace PlayerPrefs

}  // namespace eng
