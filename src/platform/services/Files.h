#pragma once
#include <optional>
#include <string>

namespace eng {

namespace Files {
std::optional<std::string> Read(const std::string& path, size_t maxBytes = 64u << 20);
// Writes to a temporary file beside the target, syncs it and renames it over the target, so a crash
// leaves the old or the new content and never a torn one.
bool WriteAtomic(const std::string& path, const std::string& data);
bool Exists(const std::string& path);
bool MakeDirs(const std::string& path);
std::string Join(const std::string& a, const std::string& b);
}  // namespace Files

}  // namespace eng
