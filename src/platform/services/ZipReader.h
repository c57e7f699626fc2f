#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Archives come from outside: every figure is capped.
struct ZipLimits {
    size_t maxEntrySize = 16u << 20;  // an entry larger than this is refused
    size_t maxEntries = 4096;         // more entries than this is an error
    size_t maxTotalSize = 64u << 20;  // more unpacked bytes than this, in all, is an error
};

struct ZipEntry {
    std::string name;          // as stored in the archive
    std::string data;          // the bytes of a usable regular file; empty otherwise
    bool directory = false;    // folder entries carry no data and are not refused
    std::string refused;       // why the entry must not be written (absolute, "..", a link...); empty when usable
};

// Reads a ZIP archive held in memory one entry after another, as it is stored. The reader never throws:
// a damaged archive ends the reading with Error() set, after the entries that could be read.
class ZipReader {
public:
    // bytes must outlive the reader.
    explicit ZipReader(std::string_view bytes, ZipLimits limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The next entry, or none at the end of the archive or at an error.
    std::optional<ZipEntry> Next();
    const std::string& Error() const { return error_; }

    // Why a stored name must not become a path under a destination folder; empty when it may.
    static std::string CheckName(const std::string& name);

private:
    bool Fail(const std::string& what);

    void* archive_ = nullptr;  // struct archive*, kept out of this header
    ZipLimits limits_;
    size_t entries_ = 0, total_ = 0;
    bool ended_ = false;
    std::string error_;
};

struct ZipExtractResult {
    std::vector<std::string> written;  // entry names written under the destination, in archive order
    std::vector<std::string> refused;  // "name: reason" for each entry left out
    std::string error;                 // the damaged archive or failed write that stopped the unpacking
};

// Writes every usable regular entry to destDir/<name>, creating its folders, each file replaced atomically.
// Entries that are absolute, climb out with "..", are links or other special files are refused; folder
// entries are skipped. What was written before an error stays.
ZipExtractResult ExtractSafely(std::string_view zipBytes, const std::string& destDir, ZipLimits limits = {});

}  // namespace eng
