#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Integer and text values by key, kept in one JSON file of the data folder.
// Saved on request, when the app quits and when it goes to the background.
class Preferences {
public:
    explicit Preferences(std::string path);  // empty path: kept in memory only
    // Reads the file. A damaged one is moved aside (never over an earlier copy) and the store starts from the
    // copy of the last good save (BackupPath), or empty without one;
    // a value that cannot be read is dropped alone. A file that cannot be read at all, or damage that
    // cannot be set aside, leaves the file as it is: saves then fail rather than replace it.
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
    // Where each good save is copied too, and what a damaged file is restored from.
    std::string BackupPath() const { return path_ + ".bak"; }

private:
    using Values = std::map<std::string, std::variant<int, std::string>>;
    bool KeyUsable(const std::string& key) const;
    Values::mapped_type& Slot(const std::string& key);
    void KeepSpareNodes();

    std::string path_;
    std::string keepFile_;  // why the file must not be replaced; empty when saves may
    Values values_;
    // Entries made ahead (at load and save) for keys not stored yet, so that the first write of a key in the
    // middle of play (the first best score) takes no allocation.
    std::vector<Values::node_type> spareNodes_;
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
