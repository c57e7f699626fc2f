#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    std::string name;  // as stored in the archive
    // The name as the file system takes it, for every check and for the write: "." segments, empty segments
    // and the trailing slash of a folder gone ("./a//b/" is "a/b"). Empty for a refused entry.
    std::string path;
    std::string data;        // the bytes of a usable regular file; empty otherwise
    bool directory = false;  // folder entries carry no data and are not refused
    std::string refused;     // why the entry must not be written (absolute, "..", a link...); empty when usable
};

// An archive read from a file, a piece at a time, rather than held in memory.
struct ZipFilePath {
    std::string path;
};

// Reads a ZIP archive one entry after another, in the order of its central directory, the only part of an
// archive that tells files from links, folders and devices: an archive without one (cut short, or written as
// a stream) is an error, and nothing of it is read. The work is bounded for every entry: an entry refused or
// skipped is never unpacked, one that is read is unpacked to its declared size at most. The reader never
// throws: a damaged archive ends the reading with Error() set, after the entries that could be read.
class ZipReader {
public:
    // bytes must outlive the reader.
    explicit ZipReader(std::string_view bytes, ZipLimits limits = {});
    explicit ZipReader(const ZipFilePath& file, ZipLimits limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The next entry, or none at the end of the archive or at an error.
    std::optional<ZipEntry> Next();
    const std::string& Error() const { return error_; }

    // Why a stored name must not become a path under a destination folder; empty when it may. Only plain,
    // printable UTF-8 names pass: no control characters, no invisible reordering marks, no climbing out.
    static std::string CheckName(const std::string& name);
    // The name without "." segments and repeated, leading or trailing slashes.
    static std::string Normalise(const std::string& name);

    // The next entry without its data; a usable regular entry's data is then read with ReadData (or skipped
    // by the following call, at no cost). For unpacking straight into a file.
    std::optional<ZipEntry> NextHeader();
    // Hands the current entry's bytes to sink in pieces; false (with Error() set) on damage or when sink
    // returns false. The bytes are checked against the entry's checksum before true is returned.
    template <class Sink>
    bool ReadData(Sink&& sink) {
        return ReadDataTo(&sink, [](void* s, const char* p, size_t n) { return (*static_cast<Sink*>(s))(p, n); });
    }

    struct Source;  // where the archive's bytes come from

private:
    bool Fail(const std::string& what);
    bool Open();
    bool ReadDataTo(void* sink, bool (*write)(void*, const char*, size_t));

    std::unique_ptr<Source> source_;
    ZipLimits limits_;
    uint64_t entryCount_ = 0, cdOffset_ = 0, cdEnd_ = 0, cdPos_ = 0;
    size_t entries_ = 0, total_ = 0;
    bool ended_ = false;
    // The entry NextHeader returned, whose data ReadData reads.
    struct Pending {
        bool ready = false;
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressed = 0, size = 0, localOffset = 0;
    } pending_;
    std::string error_;
};

struct ZipExtractResult {
    std::vector<std::string> written;  // entry names written under the destination, in archive order
    std::vector<std::string> refused;  // "name: reason" for each entry left out
    std::string error;                 // the damaged archive or failed write that stopped the unpacking
    // When the unpacking stopped at a write here rather than at the archive's damage: the entry, and the folder
    // of it that could not be made (empty when it was the file itself that could not be written).
    std::string failedEntry;
    std::string failedFolder;
};

struct ZipExtractOptions {
    ZipLimits limits;
    // Sees every entry in archive order, refused ones and folders too, before anything of it is written;
    // false leaves the entry out (not written, not counted as refused).
    std::function<bool(const ZipEntry&)> accept;
    // Folder entries are made as (empty) folders, not only the folders of files.
    bool makeFolders = false;
    // Files written under the destination by others (normalised paths): no folder, made by an entry or as the
    // folder of one, may take their place. The archive's own files are kept so as well.
    std::vector<std::string> files;
    // A file put in place only after every other entry is (the index of what the archive holds): whoever reads
    // it finds the rest there already. Empty: none.
    std::string placeLast;
};

// Writes every usable regular entry to destDir/<name>, creating its folders, each file replaced atomically
// (a folder left where a file now goes is removed first).
// Entries that are absolute, climb out with "..", are links or other special files, or have names that are
// not plain printable text are refused; folder entries are skipped. Nothing is ever written outside destDir,
// whatever links are already in it. What was written before an error stays.
ZipExtractResult ExtractSafely(std::string_view zipBytes, const std::string& destDir, ZipLimits limits = {});
// The same for an archive in a file, read a piece at a time.
ZipExtractResult ExtractSafely(const ZipFilePath& zipFile, const std::string& destDir, ZipLimits limits = {});
ZipExtractResult ExtractSafely(const ZipFilePath& zipFile, const std::string& destDir,
                               const ZipExtractOptions& options);

}  // namespace eng
