/*
 * Reads whole files under a size cap, replaces files through a temporary sibling, and wraps a few
 * path operations. Failures come back as return values: an empty optional, a status with an
 * optional reason, or false. The functions share no state except one hook pointer, which a
 * successful replacement calls last.
 */
#include "platform/services/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng::Files {

std::optional<std::string> Read(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    char buf[65536];
    // The final short read sets the stream's failure state but still reports its bytes through
    // gcount, so they are appended before the loop ends.
    while (in) {
        in.read(buf, sizeof buf);
        data.append(buf, static_cast<size_t>(in.gcount()));
        if (data.size() > maxBytes) return std::nullopt;
    }
    return data;
}

ReadStatus ReadChecked(const std::string& path, size_t maxBytes, std::string& out, std::string* why) {
    out.clear();
    auto fail = [&](ReadStatus status, int err) {
        if (why) *why = std::strerror(err);
        out.clear();
        return status;
    };
    // Non-blocking, so that a FIFO put in the file's place cannot hang the caller; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno == ENOENT ? ReadStatus::missing : ReadStatus::unreadable, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why) *why = "not a regular file";
        out.clear();
        return ReadStatus::unreadable;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            int err = errno;
            ::close(fd);
            return fail(ReadStatus::unreadable, err);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // A file of exactly maxBytes passes; one byte more fails and empties out.
        if (out.size() > maxBytes) {
            ::close(fd);
            return fail(ReadStatus::tooBig, EFBIG);
        }
    }
    ::close(fd);
    return ReadStatus::ok;
}

// A write may take only part of the data: of 10 bytes, if 4 go out, the next call starts at offset
// 4 with 6 left.
static bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

static void (*gAfterWrite)() = nullptr;

void SetAfterWrite(void (*hook)()) {
    gAfterWrite = hook;
}

bool WriteAtomic(const std::string& path, const std::string& data) {
    std::filesystem::path target(path);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // close stands first so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder: sync that too.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (gAfterWrite) gAfterWrite();
    return true;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool MakeDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A folder that already exists makes create_directories return false without an error, so ec
    // decides.
    return !ec;
}

std::string Join(const std::string& a, const std::string& b) {
    // An absolute b replaces a: "/x" and "/y" give "/y".
    if (a.empty()) return b;
    return (std::filesystem::path(a) / b).string();
}

}  // namespace eng::Files
