#include "platform/services/ZipReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/runtime/Text.h"
#include "platform/services/Files.h"

namespace eng {

// ---- where the bytes come from ----

struct ZipReader::Source {
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    // Exactly n bytes at offset into buf; false when they are not all there.
    virtual bool Read(uint64_t offset, void* buf, size_t n) = 0;
    // The bytes themselves when they are in memory, so that nothing is copied; null otherwise.
    virtual const char* View(uint64_t offset, size_t n) const = 0;
};

namespace {

class MemorySource : public ZipReader::Source {
public:
    explicit MemorySource(std::string_view b) : bytes_(b) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* buf, size_t n) override {
        const char* p = View(offset, n);
        if (!p) return false;
        std::memcpy(buf, p, n);
        return true;
    }
    const char* View(uint64_t offset, size_t n) const override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return nullptr;
        return bytes_.data() + offset;
    }

private:
    std::string_view bytes_;
};

class FileSource : public ZipReader::Source {
public:
    explicit FileSource(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<uint64_t>(st.st_size);
        else if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            errno = EINVAL;
        }
        if (fd_ < 0) why_ = std::strerror(errno);
    }
    ~FileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* buf, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        auto* out = static_cast<char*>(buf);
        while (n > 0) {
            ssize_t r = ::pread(fd_, out, n, static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            out += r;
            n -= static_cast<size_t>(r);
            offset += static_cast<uint64_t>(r);
        }
        return true;
    }
    const char* View(uint64_t, size_t) const override { return nullptr; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string why_;
};

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint64_t U64(const unsigned char* p) {
    return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

constexpr uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50, kZip64LocatorSig = 0x07064b50;
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kChunk = 256u << 10;

// Code points that are not for file names: controls, and the format characters that make one name look like
// another (zero-width marks, the byte-order mark, bidirectional controls, line separators).
bool NotForNames(char32_t cp) {
    return cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || Text::IsFormatCharacter(cp);
}

}  // namespace

// ---- the reader ----

ZipReader::ZipReader(std::string_view bytes, ZipLimits limits)
    : source_(std::make_unique<MemorySource>(bytes)), limits_(limits) {
    Open();
}

ZipReader::ZipReader(const ZipFilePath& file, ZipLimits limits) : limits_(limits) {
    auto f = std::make_unique<FileSource>(file.path);
    if (!f->ok()) {
        Fail("cannot read ZIP archive " + file.path + ": " + f->why());
        return;
    }
    source_ = std::move(f);
    Open();
}

ZipReader::~ZipReader() = default;

bool ZipReader::Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    ended_ = true;
    pending_.ready = false;
    return false;
}

// Finds the central directory through the end record (and its 64-bit form), which the last 64 KiB hold.
bool ZipReader::Open() {
    const uint64_t size = source_->Size();
    const std::string notZip = "not a readable ZIP archive: ";
    if (size < 22) return Fail(notZip + "too short");
    size_t tail = static_cast<size_t>(std::min<uint64_t>(size, 22 + 65535));
    std::string buf(tail, '\0');
    if (!source_->Read(size - tail, buf.data(), tail)) return Fail(notZip + "unreadable");
    auto* b = reinterpret_cast<const unsigned char*>(buf.data());
    size_t at = std::string::npos;
    for (size_t i = tail - 22 + 1; i-- > 0;) {
        if (U32(b + i) == kEndSig && i + 22 + U16(b + i + 20) <= tail) {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) return Fail(notZip + "no central directory (cut short, or written as a stream)");
    const unsigned char* e = b + at;
    uint64_t endOffset = size - tail + at;
    entryCount_ = U16(e + 10);
    uint64_t cdSize = U32(e + 12);
    cdOffset_ = U32(e + 16);
    if (U16(e + 4) != 0 || U16(e + 6) != 0 || U16(e + 8) != U16(e + 10))
        return Fail(notZip + "an archive in several parts");
    if (entryCount_ == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset_ == 0xFFFFFFFF) {
        unsigned char loc[20], z[56];
        if (endOffset < 20 || !source_->Read(endOffset - 20, loc, 20) || U32(loc) != kZip64LocatorSig)
            return Fail(notZip + "damaged 64-bit end record");
        uint64_t zOffset = U64(loc + 8);
        if (zOffset > endOffset || !source_->Read(zOffset, z, 56) || U32(z) != kZip64EndSig)
            return Fail(notZip + "damaged 64-bit end record");
        entryCount_ = U64(z + 32);
        cdSize = U64(z + 40);
        cdOffset_ = U64(z + 48);
        endOffset = zOffset;
    }
    if (cdOffset_ > endOffset || cdSize > endOffset - cdOffset_)
        return Fail(notZip + "the central directory lies outside the archive");
    cdEnd_ = cdOffset_ + cdSize;
    cdPos_ = cdOffset_;
    return true;
}

std::string ZipReader::CheckName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name.size() > kMaxNameLength) return "name longer than " + std::to_string(kMaxNameLength) + " bytes";
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        size_t n = Text::Utf8SequenceAt(name, i, &cp);
        if (n == 0) return "name is not UTF-8 text";
        if (NotForNames(cp)) return "name holds a control or invisible character";
        i += n;
    }
    if (name.front() == '/' || name.front() == '\\') return "absolute path";
    if (name == "." || (name.size() >= 2 && name.compare(name.size() - 2, 2, "/.") == 0)) return "not a file name";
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

std::string ZipReader::Normalise(const std::string& name) {
    std::string out;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end > start && name.compare(start, end - start, ".") != 0) {
            if (!out.empty()) out += '/';
            out.append(name, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

std::optional<ZipEntry> ZipReader::NextHeader() {
    pending_.ready = false;
    if (ended_ || !source_) return std::nullopt;
    if (entries_ == entryCount_) {
        ended_ = true;
        return std::nullopt;
    }
    if (++entries_ > limits_.maxEntries) {
        Fail("ZIP archive holds more than " + std::to_string(limits_.maxEntries) + " entries");
        return std::nullopt;
    }
    const std::string damaged = "damaged ZIP archive: ";
    unsigned char h[46];
    if (cdPos_ + 46 > cdEnd_ || !source_->Read(cdPos_, h, 46) || U32(h) != kCentralSig) {
        Fail(damaged + "entry " + std::to_string(entries_) + " of the central directory is unreadable");
        return std::nullopt;
    }
    uint16_t madeBy = U16(h + 4), flags = U16(h + 8), method = U16(h + 10);
    uint32_t crc = U32(h + 16);
    uint64_t compressed = U32(h + 20), size = U32(h + 24);
    size_t nameLen = U16(h + 28), extraLen = U16(h + 30), commentLen = U16(h + 32);
    uint32_t external = U32(h + 38);
    uint64_t localOffset = U32(h + 42);
    uint64_t recordEnd = cdPos_ + 46 + nameLen + extraLen + commentLen;
    if (recordEnd > cdEnd_) {
        Fail(damaged + "entry " + std::to_string(entries_) + " runs past the central directory");
        return std::nullopt;
    }
    std::string nameAndExtra(nameLen + extraLen, '\0');
    if (!source_->Read(cdPos_ + 46, nameAndExtra.data(), nameAndExtra.size())) {
        Fail(damaged + "unreadable central directory");
        return std::nullopt;
    }
    cdPos_ = recordEnd;

    // 64-bit sizes and offset, for the fields that say so, in this order.
    auto* x = reinterpret_cast<const unsigned char*>(nameAndExtra.data()) + nameLen;
    for (size_t i = 0; i + 4 <= extraLen;) {
        uint16_t id = U16(x + i), len = U16(x + i + 2);
        if (i + 4 + len > extraLen) break;
        if (id == 0x0001) {
            const unsigned char* f = x + i + 4;
            size_t left = len;
            for (uint64_t* v : {&size, &compressed, &localOffset}) {
                if (*v != 0xFFFFFFFF) continue;
                if (left < 8) break;
                *v = U64(f);
                f += 8;
                left -= 8;
            }
        }
        i += 4u + len;
    }

    ZipEntry out;
    out.name = nameAndExtra.substr(0, nameLen);
    // The kind of entry: Unix archivers keep the file mode in the high half of the external attributes; others
    // mark folders with the DOS folder bit or a trailing slash.
    bool unixMode = (madeBy >> 8) == 3 && (external >> 16) != 0;
    uint32_t type = unixMode ? (external >> 16) & 0170000u : 0;
    bool slash = !out.name.empty() && out.name.back() == '/';
    if (type == 0120000)
        out.refused = "link";
    else if (unixMode && type != 0100000 && type != 0040000 && type != 0)
        out.refused = "not a regular file";
    else if (type == 0040000 || (!unixMode && (external & 0x10)) || slash)
        out.directory = true;
    if (out.refused.empty()) out.refused = CheckName(out.name);
    if (out.refused.empty()) {
        out.path = Normalise(out.name);
        if (out.path.empty()) out.refused = "names no file or folder";
    }
    if (out.refused.empty() && !out.directory) {
        if (flags & 1)
            out.refused = "encrypted";
        else if (method != 0 && method != 8)
            out.refused = "compressed with method " + std::to_string(method);
        else if (size > limits_.maxEntrySize)
            out.refused = "larger than " + std::to_string(limits_.maxEntrySize) + " bytes";
        else if (method == 0 && compressed != size) {
            Fail(damaged + out.name + ": stored sizes disagree");
            return std::nullopt;
        }
    }
    if (!out.refused.empty() || out.directory) {
        out.directory = out.directory && out.refused.empty();
        return out;  // never unpacked
    }
    if (size > limits_.maxTotalSize - std::min(total_, limits_.maxTotalSize)) {
        Fail("ZIP archive unpacks to more than " + std::to_string(limits_.maxTotalSize) + " bytes");
        return std::nullopt;
    }
    pending_ = {true, out.name, method, crc, compressed, size, localOffset};
    return out;
}

bool ZipReader::ReadDataTo(void* sink, bool (*write)(void*, const char*, size_t)) {
    if (!pending_.ready) return false;
    Pending p = pending_;
    pending_.ready = false;
    const std::string damaged = "damaged ZIP archive at " + p.name + ": ";
    unsigned char h[30];
    if (p.localOffset >= cdOffset_ || !source_->Read(p.localOffset, h, 30) || U32(h) != kLocalSig)
        return Fail(damaged + "unreadable local header");
    uint64_t dataStart = p.localOffset + 30 + U16(h + 26) + U16(h + 28);
    std::string localName(U16(h + 26), '\0');
    if (!source_->Read(p.localOffset + 30, localName.data(), localName.size()) || localName != p.name)
        return Fail(damaged + "the local header names another entry");
    if (dataStart > cdOffset_ || p.compressed > cdOffset_ - dataStart)
        return Fail(damaged + "the data runs past the end");
    total_ += static_cast<size_t>(p.size);

    uLong crc = crc32(0L, Z_NULL, 0);
    auto emit = [&](const char* data, size_t n) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
        return write(sink, data, n);
    };
    std::string in, outBuf;
    // The compressed bytes, a piece at a time: straight from memory, or read into a buffer.
    auto piece = [&](uint64_t offset, size_t n) -> const char* {
        if (const char* v = source_->View(offset, n)) return v;
        in.resize(n);
        return source_->Read(offset, in.data(), n) ? in.data() : nullptr;
    };
    if (p.method == 0) {
        for (uint64_t done = 0; done < p.size;) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, p.size - done));
            const char* d = piece(dataStart + done, n);
            if (!d) return Fail(damaged + "unreadable data");
            if (!emit(d, n)) return Fail("could not write " + p.name);
            done += n;
        }
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail("no inflater for " + p.name);
        struct End {
            z_stream* z;
            ~End() { inflateEnd(z); }
        } end{&z};
        outBuf.resize(kChunk);
        uint64_t fed = 0, produced = 0;
        int r = Z_OK;
        while (r != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (fed == p.compressed) return Fail(damaged + "the data ends early");
                size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, p.compressed - fed));
                const char* d = piece(dataStart + fed, n);
                if (!d) return Fail(damaged + "unreadable data");
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d));
                z.avail_in = static_cast<uInt>(n);
                fed += n;
            }
            // Never more out than the entry says it holds: the work stops at its declared size.
            size_t room = static_cast<size_t>(std::min<uint64_t>(kChunk, p.size - produced + 1));
            z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.avail_out = static_cast<uInt>(room);
            r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && z.avail_in == 0))
                return Fail(damaged + "bad compressed data");
            size_t got = room - z.avail_out;
            produced += got;
            if (produced > p.size) return Fail(damaged + "more data than its declared size");
            if (got && !emit(outBuf.data(), got)) return Fail("could not write " + p.name);
        }
        if (produced != p.size) return Fail(damaged + "less data than its declared size");
    }
    if (crc != p.crc) return Fail(damaged + "checksum mismatch");
    return true;
}

std::optional<ZipEntry> ZipReader::Next() {
    auto e = NextHeader();
    if (!e || !pending_.ready) return e;
    std::string data;
    data.reserve(static_cast<size_t>(pending_.size));
    if (!ReadData([&](const char* p, size_t n) {
            data.append(p, n);
            return true;
        }))
        return std::nullopt;
    e->data = std::move(data);
    return e;
}

// ---- unpacking ----

namespace {

// Files are written under the destination through folder handles opened one level at a time without
// following links, so that no link (in the archive or already there) can lead a write outside. Each file is
// first written to a fresh temporary of its folder (created exclusively, so it can never take the place of
// an entry) and then renamed over the entry's name, so that a reader sees the old file or the new one, never
// a part. Nothing is forced to disk: what is unpacked is a cache the game fetches again, and a sync a file
// would cost more than the whole unpacking.
class Unpacker {
public:
    explicit Unpacker(const std::string& dest) : dest_(dest) {}
    ~Unpacker() {
        for (auto& [path, fd] : dirs_) ::close(fd);
        if (root_ >= 0) ::close(root_);
    }

    // The folder fd for the parent of name, created as needed; -1 on failure.
    int Folder(const std::string& name) {
        size_t slash = name.find_last_of('/');
        std::string dir = slash == std::string::npos ? "" : name.substr(0, slash);
        if (root_ < 0) {
            Files::MakeDirs(dest_);
            root_ = ::open(dest_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (root_ < 0) return -1;
        }
        if (dir.empty()) return root_;
        if (auto it = dirs_.find(dir); it != dirs_.end()) return it->second;
        if (dirs_.size() >= 64) {
            for (auto& [path, fd] : dirs_) ::close(fd);
            dirs_.clear();
        }
        int fd = ::dup(root_);
        size_t start = 0;
        while (fd >= 0 && start <= dir.size()) {
            size_t end = dir.find('/', start);
            if (end == std::string::npos) end = dir.size();
            std::string part = dir.substr(start, end - start);
            start = end + 1;
            if (part.empty() || part == ".") continue;
            int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && ::mkdirat(fd, part.c_str(), 0755) == 0)
                next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) dirs_[dir] = fd;
        return fd;
    }

    // A new temporary in the folder; -1 on failure.
    int Temporary(int dirFd, std::string& tmpName) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            tmpName = ".unpacking-";
            for (int i = 0; i < 12; ++i) tmpName += letters[Random() % 36];
            int fd = ::openat(dirFd, tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0 || errno != EEXIST) return fd;
        }
        return -1;
    }

    void Discard(int dirFd, const std::string& tmpName) { ::unlinkat(dirFd, tmpName.c_str(), 0); }

    // Puts the finished temporary in place of the entry's file, in one step.
    bool Place(int dirFd, const std::string& tmpName, const std::string& name) {
        size_t slash = name.find_last_of('/');
        std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
        // Over an existing file the two are swapped in one step, and the old one, now under the temporary
        // name, is removed: a reader still sees the old file or the new one, and the file system is not made to
        // write the new data out at once as it does when a rename replaces a file.
        struct stat st {};
#ifdef RENAME_EXCHANGE  // (not in the browser's file system, which keeps everything in memory anyway)
        if (::fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
            ::renameat2(dirFd, tmpName.c_str(), dirFd, leaf.c_str(), RENAME_EXCHANGE) == 0) {
            Discard(dirFd, tmpName);
            return true;
        }
#endif
        // A folder where the file goes (left by an earlier, bad archive) would stop every later catalogue: it
        // goes, the file takes its place.
        if (::fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            RemoveTree(dirFd, leaf, 0);
        if (::renameat(dirFd, tmpName.c_str(), dirFd, leaf.c_str()) == 0) return true;
        Discard(dirFd, tmpName);
        return false;
    }

    // Empties and removes a folder under dirFd, never following a link (a link is removed as itself).
    static void RemoveTree(int dirFd, const std::string& name, int depth) {
        if (depth > 64) return;
        int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        std::vector<std::pair<std::string, bool>> inside;
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            struct stat st {};
            bool folder = ::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            inside.emplace_back(n, folder);
        }
        for (auto& [n, folder] : inside) {
            if (folder)
                RemoveTree(fd, n, depth + 1);
            else
                ::unlinkat(fd, n.c_str(), 0);
        }
        ::closedir(dir);  // closes fd
        ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }

private:
    unsigned Random() {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(seed_ >> 33);
    }
    std::string dest_;
    int root_ = -1;
    std::map<std::string, int> dirs_;
    unsigned long long seed_ =
        static_cast<unsigned long long>(::getpid()) * 2654435761ull ^ reinterpret_cast<uintptr_t>(this);
};

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// True when path, or a folder of it, is one of names.
bool UnderOrAt(const std::string& path, const std::set<std::string>& names) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (names.count(path.substr(0, slash))) return true;
    return names.count(path) != 0;
}

// The folder part of a normalised path ("" for a top-level file).
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

ZipExtractResult Extract(ZipReader& scan, ZipReader& reader, const std::string& destDir,
                         const ZipExtractOptions& options) {
    ZipExtractResult result;
    // The files this unpacking writes, and those others write: no folder may take their place. The first pass
    // reads the central directory alone.
    std::set<std::string> files(options.files.begin(), options.files.end());
    while (auto entry = scan.NextHeader())
        if (entry->refused.empty() && !entry->directory) files.insert(entry->path);
    Unpacker out(destDir);
    auto fail = [&](const ZipEntry& entry, bool folder) {
        result.failedEntry = entry.name;
        if (folder) {
            result.failedFolder = entry.directory ? entry.path : FolderOf(entry.path);
            if (result.failedFolder.empty()) result.failedFolder = ".";
        }
        result.error = folder ? "could not create the folder of " + entry.name : "could not write " + entry.name;
    };
    int lastDir = -1;
    std::string lastTmp;
    while (auto entry = reader.NextHeader()) {
        if (options.accept && !options.accept(*entry)) continue;
        if (entry->refused.empty()) {
            std::string folder = entry->directory ? entry->path : FolderOf(entry->path);
            if (!folder.empty() && UnderOrAt(folder, files)) entry->refused = "a folder in the place of a file";
        }
        if (!entry->refused.empty()) {
            result.refused.push_back(entry->name + ": " + entry->refused);
            continue;
        }
        if (entry->directory) {
            if (!options.makeFolders) continue;
            if (out.Folder(entry->path + "/") < 0) {
                fail(*entry, true);
                break;
            }
            continue;
        }
        int dirFd = out.Folder(entry->path);
        if (dirFd < 0) {
            fail(*entry, true);
            break;
        }
        std::string tmp;
        int fd = out.Temporary(dirFd, tmp);
        if (fd < 0) {
            fail(*entry, false);
            break;
        }
        bool written = true;
        bool ok = reader.ReadData([&](const char* p, size_t n) {
            written = WriteAll(fd, p, n);
            return written;
        });
        written = ::close(fd) == 0 && written;
        if (!ok || !written) {
            out.Discard(dirFd, tmp);
            // Damage in the archive is the reader's error; a write that failed here is the unpacking's.
            if (!written) fail(*entry, false);
            break;
        }
        if (!options.placeLast.empty() && entry->path == options.placeLast) {
            if (lastDir >= 0) {  // a second entry of that name: the later one wins
                out.Discard(lastDir, lastTmp);
                ::close(lastDir);
            }
            lastDir = ::dup(dirFd);  // the folder cache may close its own handle before the end
            lastTmp = tmp;
            result.written.push_back(entry->name);
            continue;
        }
        if (!out.Place(dirFd, tmp, entry->path)) {
            fail(*entry, false);
            break;
        }
        result.written.push_back(entry->name);
    }
    if (result.error.empty()) result.error = reader.Error();
    if (lastDir >= 0) {
        if (!result.error.empty())
            out.Discard(lastDir, lastTmp);
        else if (!out.Place(lastDir, lastTmp, options.placeLast)) {
            result.failedEntry = options.placeLast;
            result.error = "could not write " + options.placeLast;
        }
        ::close(lastDir);
    }
    return result;
}

}  // namespace

ZipExtractResult ExtractSafely(std::string_view zipBytes, const std::string& destDir, ZipLimits limits) {
    ZipReader scan(zipBytes, limits), reader(zipBytes, limits);
    return Extract(scan, reader, destDir, {});
}

ZipExtractResult ExtractSafely(const ZipFilePath& zipFile, const std::string& destDir, ZipLimits limits) {
    ZipReader scan(zipFile, limits), reader(zipFile, limits);
    return Extract(scan, reader, destDir, {});
}

ZipExtractResult ExtractSafely(const ZipFilePath& zipFile, const std::string& destDir,
                               const ZipExtractOptions& options) {
    ZipReader scan(zipFile, options.limits), reader(zipFile, options.limits);
    return Extract(scan, reader, destDir, options);
}

}  // namespace eng
