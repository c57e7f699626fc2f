/*
 * Packs the files of a folder into a ZIP held in memory, using libarchive. The folder is listed,
 * sorted and read completely before anything is packed, and the pairs of name and contents then go
 * to BuildArchive, which can also be called directly. Both functions return nullopt on failure and
 * put the reason in error, which they leave alone on success.
 */
#include "CatalogueArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// libarchive calls this with each finished block, and out is the pointer given when the archive
// was opened. Returning the full length says that everything was taken; a smaller number would
// mean a partial write.
la_ssize_t Append(struct archive*, void* out, const void* buffer, size_t length) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

}  // namespace

std::optional<std::string> BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                        std::string& error) {
    std::string out;
    struct archive* a = archive_write_new();
    // The format and its option must be set before opening. The chain stops at the first failure,
    // and the loop below is then skipped.
    bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK &&
              archive_write_set_options(a, "zip:compression=deflate") == ARCHIVE_OK &&
              archive_write_open(a, &out, nullptr, Append, nullptr) == ARCHIVE_OK;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        const auto& [name, data] = entries[i];
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        // A fixed time keeps the entries the same from one build to the next.
        archive_entry_set_mtime(e, 1700000000, 0);
        // The size set above must match the data, so a short write counts as failure. An empty
        // file has only a header.
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             (data.empty() || archive_write_data(a, data.data(), data.size()) == static_cast<la_ssize_t>(data.size()));
        archive_entry_free(e);
    }
    // Closing writes the ZIP directory at the end, so the string is not a complete archive until
    // this succeeds.
    if (ok) ok = archive_write_close(a) == ARCHIVE_OK;
    // The message belongs to the archive handle and must be copied before the handle is freed.
    if (!ok) error = archive_error_string(a) ? archive_error_string(a) : "the archive could not be written";
    archive_write_free(a);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> BuildCatalogueArchive(const std::string& folder, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, the loop runs zero times and ec is checked after it.
    // is_regular_file follows links, hence the separate test for them.
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (item.is_regular_file() && !item.is_symlink()) names.push_back(item.path().filename().string());
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting makes the result repeatable. Plain order would
    // put "A.json" before "Ads.json"; the first test prevents that.
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        if ((x == "Ads.json") != (y == "Ads.json")) return x == "Ads.json";
        return x < y;
    });
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& name : names) {
        std::ifstream in(fs::path(folder) / name, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        // Copying through rdbuf does not change the flags of in, so a file that could not be
        // opened is caught here. An empty file passes and becomes an empty entry.
        if (!in && !in.eof()) {
            error = "cannot read " + name;
            return std::nullopt;
        }
        entries.emplace_back(name, data.str());
    }
    return BuildArchive(entries, error);
}
