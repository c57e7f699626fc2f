#pragma once
#include <optional>
#include <string>

namespace eng {

namespace Files {
std::optional<std::string> Read(const std::string& path, size_t maxBytes = 64u << 20);
// Writes to a temporary file beside the target, syncs it and renames it over the target, so a crash
// leaves the old or the new content and never a torn one.
// Tells a missing file from one that is there but cannot be read (permissions, an I/O error, a folder) and
// from one too big: callers treat only their own content as damage.
enum class ReadStatus { ok, missing, unreadable, tooBig };
ReadStatus ReadChecked(const std::string& path, size_t maxBytes, std::string& out, std::string* why = nullptr);
bool WriteAtomic(const std::string& path, const std::string& data);
// Called after each WriteAtomic that succeeded: a storage that keeps files in memory (the browser's) writes them
// out to where they last. None by default.
void SetAfterWrite(void (*hook)());
bool Exists(const std::string& path);
bool MakeDirs(const std::string& path);
std::string Join(const std::string& a, const std::string& b);
}  // namespace Files

}  // namespace eng
