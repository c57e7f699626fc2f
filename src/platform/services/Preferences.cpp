#include "platform/services/Preferences.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Text.h"
#include "platform/services/Files.h"

namespace eng {

namespace {

constexpr size_t kMaxFileSize = 4u << 20;
constexpr size_t kSpareNodes = 4;
constexpr size_t kSpareKeyRoom = 64;  // keys up to this long are written into a spare without allocating
constexpr int kMaxAsideCopies = 100;

// A text that is not UTF-8 cannot be a JSON string; it is kept as {"bytes": "<base64>"} so that every byte
// survives a save. Files written before hold plain strings only, which read as they always did.
const char kBytesKey[] = "bytes";
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = static_cast<unsigned>(static_cast<unsigned char>(in[i])) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned>(static_cast<unsigned char>(in[i + 1])) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = in[i + k];
            unsigned d = 0;
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                ++pad;
            } else {
                const char* at = pad ? nullptr : std::strchr(kBase64, c);
                if (!at || c == '\0') return std::nullopt;
                d = static_cast<unsigned>(at - kBase64);
            }
            v = (v << 6) | d;
        }
        if (pad == 1 && in[i + 3] != '=') return std::nullopt;
        out += static_cast<char>((v >> 16) & 255);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return out;
}

// The store writes one flat object. Its members are found by their bounds first and each is then read on
// its own, so that one that cannot be read (a byte that is not UTF-8, a value of an unknown kind) costs only
// itself. False when the text is not such an object at all: that is damage.
struct Member {
    std::string_view key, value;
    int depth = 0;  // how deep the value nests
};

bool SplitMembers(std::string_view t, std::vector<Member>& out) {
    size_t i = 0;
    auto ws = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    };
    auto string = [&]() -> bool {  // i at the opening quote
        for (++i; i < t.size(); ++i) {
            if (t[i] == '\\')
                ++i;
            else if (t[i] == '"') {
                ++i;
                return true;
            }
        }
        return false;
    };
    ws();
    if (i >= t.size() || t[i] != '{') return false;
    ++i;
    ws();
    if (i < t.size() && t[i] == '}') {
        ++i;
        ws();
        return i == t.size();
    }
    for (;;) {
        ws();
        Member m;
        size_t start = i;
        if (i >= t.size() || t[i] != '"' || !string()) return false;
        m.key = t.substr(start, i - start);
        ws();
        if (i >= t.size() || t[i] != ':') return false;
        ++i;
        ws();
        start = i;
        if (i >= t.size()) return false;
        if (t[i] == '"') {
            if (!string()) return false;
        } else if (t[i] == '{' || t[i] == '[') {
            int depth = 0;
            while (i < t.size()) {
                char c = t[i];
                if (c == '"') {
                    if (!string()) return false;
                    continue;
                }
                if (c == '{' || c == '[')
                    m.depth = std::max(m.depth, ++depth);
                else if (c == '}' || c == ']')
                    --depth;
                ++i;
                if (depth == 0) break;
            }
            if (depth != 0) return false;
        } else {
            while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ' ' && t[i] != '\t' && t[i] != '\n' &&
                   t[i] != '\r')
                ++i;
            if (i == start) return false;
        }
        m.value = t.substr(start, i - start);
        out.push_back(m);
        ws();
        if (i >= t.size()) return false;
        if (t[i] == '}') {
            ++i;
            ws();
            return i == t.size();
        }
        if (t[i] != ',') return false;
        ++i;
    }
}

// Reads one member; false when it cannot be kept.
bool ReadMember(const Member& m, std::string& key, std::variant<int, std::string>& value) {
    try {
        auto k = nlohmann::json::parse(m.key);
        if (!k.is_string()) return false;
        key = k.get<std::string>();
        if (m.depth > 1) return false;  // nothing the store writes nests deeper than {"bytes": ...}
        auto v = nlohmann::json::parse(m.value);
        if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
            v.get<long long>() <= std::numeric_limits<int>::max()) {
            value = v.get<int>();
            return true;
        }
        if (v.is_string()) {
            value = v.get<std::string>();
            return true;
        }
        if (v.is_object() && v.size() == 1 && v.contains(kBytesKey) && v[kBytesKey].is_string()) {
            auto bytes = FromBase64(v[kBytesKey].get<std::string>());
            if (!bytes) return false;
            value = std::move(*bytes);
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// A key as a message may show it.
std::string Shown(std::string_view key) {
    return Text::Printable(key);
}

std::string AsideName(const std::string& path, int n) {
    return path + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
}

// A rename that fails with EEXIST rather than replace what is there.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
    // The browser's file system has neither that rename nor hard links, and is this page's alone (one thread, no
    // other process): a name that is free now is free for the rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#endif
}

// Moves the file to the first free kept-aside name; never replaces an earlier copy (nor a folder).
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        aside = AsideName(path, n);
        int r = RenameNoReplace(path, aside);
        if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without no-replace renames: a hard link fails on a taken name just the same.
            r = ::link(path.c_str(), aside.c_str());
            if (r == 0 && ::unlink(path.c_str()) != 0) {
                why = std::strerror(errno);
                ::unlink(aside.c_str());
                return false;
            }
        }
        if (r == 0) return true;
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
            why = std::strerror(errno);
            return false;
        }
    }
    why = "every kept-aside name up to " + AsideName(path, kMaxAsideCopies) + " is taken";
    return false;
}

// Writes a copy of the bytes under the first free kept-aside name.
bool CopyAside(const std::string& path, const std::string& bytes, std::string& aside, std::string& why) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        aside = AsideName(path, n);
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = std::strerror(errno);
            return false;
        }
        size_t done = 0;
        bool ok = true;
        while (ok && done < bytes.size()) {
            ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += static_cast<size_t>(w);
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            why = std::strerror(errno);
            ::unlink(aside.c_str());
            return false;
        }
        return true;
    }
    why = "every kept-aside name up to " + AsideName(path, kMaxAsideCopies) + " is taken";
    return false;
}

}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    spareNodes_.reserve(kSpareNodes);
}

void Preferences::KeepSpareNodes() {
    Values made;
    while (spareNodes_.size() < kSpareNodes) {
        std::string key;
        key.reserve(kSpareKeyRoom);
        made.emplace(std::move(key), 0);
        spareNodes_.push_back(made.extract(made.begin()));
    }
}

Preferences::Values::mapped_type& Preferences::Slot(const std::string& key) {
    auto it = values_.find(key);
    if (it != values_.end()) return it->second;
    if (spareNodes_.empty()) return values_[key];
    Values::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = key;  // into the room the spare's key was made with
    node.mapped() = 0;
    return values_.insert(std::move(node)).position->second;
}

void Preferences::Load() {
    values_.clear();
    keepFile_.clear();
    KeepSpareNodes();
    if (path_.empty()) return;
    std::string text, why;
    Files::ReadStatus status = Files::ReadChecked(path_, kMaxFileSize, text, &why);
    if (status == Files::ReadStatus::missing) return;  // no file yet: defaults
    if (status == Files::ReadStatus::unreadable) {
        // Not damage: the file may be fine and readable next time. Nothing is read, so nothing may replace it.
        keepFile_ = "it could not be read (" + why + ")";
        Debug::LogError("cannot read preferences file " + path_ + " (" + why +
                        "); starting with defaults, and the file is left as it is");
        return;
    }
    std::vector<Member> members;
    if (status == Files::ReadStatus::tooBig || !SplitMembers(text, members)) {
        std::string aside;
        if (!MoveAside(path_, aside, why)) {
            keepFile_ = "it is damaged and could not be moved aside (" + why + ")";
            Debug::LogError("preferences file " + path_ + " is damaged and could not be moved aside (" + why +
                            "); starting with defaults, and the file is left as it is");
            return;
        }
        // The copy of the last good save brings the best score back; the damaged file stays aside for a person.
        std::string backup;
        members.clear();
        if (Files::ReadChecked(BackupPath(), kMaxFileSize, backup, &why) == Files::ReadStatus::ok &&
            SplitMembers(backup, members)) {
            text = std::move(backup);
            Debug::LogError("preferences file " + path_ + " is damaged; kept it as " + aside +
                            " and restored the last good save");
        } else {
            Debug::LogError("preferences file " + path_ + " is damaged; starting with defaults, kept it as " + aside);
            return;
        }
    }
    std::string skipped;
    for (const Member& m : members) {
        std::string key;
        std::variant<int, std::string> value;
        if (ReadMember(m, key, value)) {
            values_[key] = std::move(value);
        } else {
            std::string shown = key.empty() ? Shown(m.key.substr(0, 64)) : "\"" + Shown(key) + "\"";
            skipped += (skipped.empty() ? "" : ", ") + shown;
        }
    }
    if (!skipped.empty()) {
        // One odd value must not cost the others (the best score among them): only it is dropped, and the
        // file as it was is kept beside.
        std::string aside;
        if (CopyAside(path_, text, aside, why)) {
            Debug::LogError("preferences file " + path_ + " holds values that cannot be read (" + skipped +
                            "); they are dropped, the file is kept as " + aside);
        } else {
            keepFile_ = "values in it could not be read and no copy could be kept (" + why + ")";
            Debug::LogError("preferences file " + path_ + " holds values that cannot be read (" + skipped +
                            ") and no copy of it could be kept (" + why + "); the file is left as it is");
        }
    }
}

bool Preferences::Save() {
    if (path_.empty()) return true;
    KeepSpareNodes();  // a save to a file allocates anyway; what the last writes used is made again here
    if (!keepFile_.empty()) {
        Debug::LogOnce("preferences are not saved to " + path_ + ": " + keepFile_);
        return false;
    }
    std::string text = ToJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!Files::WriteAtomic(path_, text)) {
        Debug::LogError("could not save preferences to " + path_);
        return false;
    }
    // A second, separate copy of every good save (not a link: damage to one file must not reach the other),
    // written after the file itself, so that one of the two is always whole.
    if (!Files::WriteAtomic(BackupPath(), text))
        Debug::LogOnce("could not keep a copy of the preferences in " + BackupPath());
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

bool Preferences::KeyUsable(const std::string& key) const {
    if (Text::IsValidUtf8(key)) return true;
    Debug::LogError("preference key \"" + Shown(key) + "\" is not UTF-8 text; the value is not stored");
    return false;
}

void Preferences::SetInt(const std::string& key, int value) {
    if (KeyUsable(key)) Slot(key) = value;
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    if (KeyUsable(key)) Slot(key) = value;
}
bool Preferences::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void Preferences::DeleteKey(const std::string& key) {
    values_.erase(key);
}
void Preferences::DeleteAll() {
    values_.clear();
}

nlohmann::json Preferences::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (!Text::IsValidUtf8(k)) continue;  // never stored; kept out all the same
        if (std::holds_alternative<int>(v)) {
            j[k] = std::get<int>(v);
        } else {
            const std::string& s = std::get<std::string>(v);
            if (Text::IsValidUtf8(s))
                j[k] = s;
            else
                j[k] = {{kBytesKey, Base64(s)}};
        }
    }
    return j;
}

namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback) {
    return Engine::Instance().GetPrefs().GetInt(key, fallback);
}
std::string GetString(const std::string& key, const std::string& fallback) {
    return Engine::Instance().GetPrefs().GetString(key, fallback);
}
void SetInt(const std::string& key, int value) {
    Engine::Instance().GetPrefs().SetInt(key, value);
}
void SetString(const std::string& key, const std::string& value) {
    Engine::Instance().GetPrefs().SetString(key, value);
}
bool HasKey(const std::string& key) {
    return Engine::Instance().GetPrefs().HasKey(key);
}
void Save() {
    Engine::Instance().GetPrefs().Save();
}
}  // namespace PlayerPrefs

}  // namespace eng
