#include "platform/services/ZipReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>

#include "platform/services/Files.h"

namespace eng {

namespace {

archive* Archive(void* p) { return static_cast<archive*>(p); }

std::string ArchiveError(void* p, const char* fallback) {
    const char* text = p ? archive_error_string(Archive(p)) : nullptr;
    return text ? text : fallback;
}

}  // namespace

ZipReader::ZipReader(std::string_view bytes, ZipLimits limits) : limits_(limits) {
    archive* a = archive_read_new();
    if (!a) {
        Fail("archive reader not available");
        return;
    }
    archive_ = a;
    // A whole archive is read through its central directory, the only place that tells links from files;
    // one without it (cut short) falls back to walking the local headers, so the entries before the damage
    // still come out.
    archive_read_support_format_zip(a);
    if (archive_read_open_memory(a, bytes.data(), bytes.size()) != ARCHIVE_OK)
        Fail("not a readable ZIP archive: " + ArchiveError(archive_, "unknown error"));
}

ZipReader::~ZipReader() {
    if (archive_) archive_read_free(Archive(archive_));
}

bool ZipReader::Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    ended_ = true;
    return false;
}

std::string ZipReader::CheckName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/' || name.front() == '\\') return "absolute path";
    if (name.size() >= 2 && name[1] == ':') return "absolute path";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return "climbs out with ..";
        start = end + 1;
    }
    return {};
}

std::optional<ZipEntry> ZipReader::Next() {
    if (ended_ || !archive_) return std::nullopt;
    archive* a = Archive(archive_);
    archive_entry* e = nullptr;
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF) {
        ended_ = true;
        return std::nullopt;
    }
    if (r < ARCHIVE_WARN) {
        Fail("damaged ZIP archive: " + ArchiveError(archive_, "unreadable entry header"));
        return std::nullopt;
    }
    if (++entries_ > limits_.maxEntries) {
        Fail("ZIP archive holds more than " + std::to_string(limits_.maxEntries) + " entries");
        return std::nullopt;
    }

    ZipEntry out;
    const char* name = archive_entry_pathname(e);
    if (!name) name = archive_entry_pathname_utf8(e);
    out.name = name ? name : "";
    auto type = archive_entry_filetype(e);
    if (!name) out.refused = "unreadable name";
    else if (type == AE_IFDIR) out.directory = true;
    else if (archive_entry_hardlink(e) || type == AE_IFLNK || archive_entry_symlink(e)) out.refused = "link";
    else if (type != AE_IFREG) out.refused = "not a regular file";
    if (out.refused.empty()) out.refused = CheckName(out.name);
    if (!out.refused.empty() || out.directory) {
        out.directory = out.directory && out.refused.empty();
        return out;  // the data, if any, is skipped with the next header
    }

    if (archive_entry_size_is_set(e) && archive_entry_size(e) > 0 &&
        static_cast<unsigned long long>(archive_entry_size(e)) > limits_.maxEntrySize) {
        out.refused = "larger than " + std::to_string(limits_.maxEntrySize) + " bytes";
        return out;
    }
    char buffer[16384];
    for (;;) {
        la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            Fail("damaged ZIP archive at " + out.name + ": " + ArchiveError(archive_, "unreadable data"));
            return std::nullopt;
        }
        auto size = static_cast<size_t>(n);
        total_ += size;
        if (total_ > limits_.maxTotalSize) {
            Fail("ZIP archive unpacks to more than " + std::to_string(limits_.maxTotalSize) + " bytes");
            return std::nullopt;
        }
        if (out.data.size() + size > limits_.maxEntrySize) {
            out.data.clear();
            out.refused = "larger than " + std::to_string(limits_.maxEntrySize) + " bytes";
            return out;
        }
        out.data.append(buffer, size);
    }
    return out;
}

ZipExtractResult ExtractSafely(std::string_view zipBytes, const std::string& destDir, ZipLimits limits) {
    ZipExtractResult result;
    ZipReader reader(zipBytes, limits);
    while (auto entry = reader.Next()) {
        if (entry->directory) continue;
        if (!entry->refused.empty()) {
            result.refused.push_back(entry->name + ": " + entry->refused);
            continue;
        }
        std::filesystem::path target = std::filesystem::path(destDir) / entry->name;
        if (target.has_parent_path() && !Files::MakeDirs(target.parent_path().string())) {
            result.error = "could not create the folder of " + entry->name;
            return result;
        }
        if (entry->name.back() == '/' || !Files::WriteAtomic(target.string(), entry->data)) {
            result.error = "could not write " + entry->name;
            return result;
        }
        result.written.push_back(entry->name);
    }
    result.error = reader.Error();
    return result;
}

}  // namespace eng
