#include "platform/services/Preferences.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"
#include "platform/runtime/Log.h"

namespace eng {

Preferences::Preferences(std::string path) : path_(std::move(path)) {}

void Preferences::Load() {
    values_.clear();
    if (path_.empty()) return;
    auto text = Files::Read(path_, 4u << 20);
    if (!text && !Files::Exists(path_)) return;  // no file yet: defaults
    bool ok = false;
    std::string skipped;
    try {
        if (!text) throw std::runtime_error("unreadable or too big");
        auto j = nlohmann::json::parse(*text);
        if (j.is_object()) {
            ok = true;
            for (auto& [k, v] : j.items()) {
                if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
                    v.get<long long>() <= std::numeric_limits<int>::max())
                    values_[k] = v.get<int>();
                else if (v.is_string())
                    values_[k] = v.get<std::string>();
                else
                    skipped += (skipped.empty() ? "" : ", ") + k;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && !skipped.empty()) {
        // One odd value must not cost the others (the best score among them): only it is dropped.
        std::string aside = path_ + ".damaged";
        Files::WriteAtomic(aside, *text);
        Debug::LogError("preferences file " + path_ + " holds values of an unknown kind (" + skipped +
                        "); they are dropped, the file is kept as " + aside);
    }
    if (!ok) {
        values_.clear();
        std::string aside = path_ + ".damaged";
        std::rename(path_.c_str(), aside.c_str());
        Debug::LogError("preferences file " + path_ + " is damaged; starting with defaults, kept it as " + aside);
    }
}

bool Preferences::Save() {
    if (path_.empty()) return true;
    if (!Files::WriteAtomic(path_, ToJson().dump(1))) {
        Debug::LogError("could not save preferences to " + path_);
        return false;
    }
    return true;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
    return std::get<int>(it->second);
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return fallback;
    return std::get<std::string>(it->second);
}

void Preferences::SetInt(const std::string& key, int value) { values_[key] = value; }
void Preferences::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void Preferences::DeleteKey(const std::string& key) { values_.erase(key); }
void Preferences::DeleteAll() { values_.clear(); }

nlohmann::json Preferences::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (std::holds_alternative<int>(v)) j[k] = std::get<int>(v);
        else j[k] = std::get<std::string>(v);
    }
    return j;
}

namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback) { return Engine::Instance().GetPrefs().GetInt(key, fallback); }
std::string GetString(const std::string& key, const std::string& fallback) {
    return Engine::Instance().GetPrefs().GetString(key, fallback);
}
void SetInt(const std::string& key, int value) { Engine::Instance().GetPrefs().SetInt(key, value); }
void SetString(const std::string& key, const std::string& value) {
    Engine::Instance().GetPrefs().SetString(key, value);
}
bool HasKey(const std::string& key) { return Engine::Instance().GetPrefs().HasKey(key); }
void Save() { Engine::Instance().GetPrefs().Save(); }
}  // namespace PlayerPrefs

}  // namespace eng
