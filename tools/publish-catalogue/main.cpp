// skypop-publish-catalogue: builds the Ads.zip of one app from its catalogue folder and puts it where a static
// web server serves it, SITE/ads/APP/Ads.zip (docs/serving.md). The new file goes in by a rename, so the
// server never serves half of one; its time always moves on when its content changes, so a server whose
// validator is made from time and size (as nginx's ETag is) cannot hand an old validator to a new archive of
// the same size. An archive equal to the one in place is left alone: its validators stay, and clients keep
// getting "not modified".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CatalogueArchive.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: skypop-publish-catalogue CATALOGUE_DIR SITE_DIR APP_ID\n"
    "\n"
    "  Builds Ads.zip from CATALOGUE_DIR (Ads.json and the pictures it names) and puts it in place as\n"
    "  SITE_DIR/ads/APP_ID/Ads.zip, atomically. Prints \"published PATH\" or \"unchanged PATH\".\n";

bool PlainName(const std::string& id) {
    if (id.empty() || id.size() > 100 || id[0] == '.') return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "skypop-publish-catalogue: %s\n", why.c_str());
    return 1;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string catalogue = argv[1], site = argv[2], app = argv[3];
    if (!PlainName(app)) return Fail("the app id must be a plain name (letters, digits, '-', '_', '.'): " + app);
    std::string error;
    auto archive = BuildCatalogueArchive(catalogue, error);
    if (!archive) return Fail(error);

    fs::path folder = fs::path(site) / "ads" / app;
    fs::path target = folder / "Ads.zip";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail("cannot make " + folder.string() + ": " + ec.message());

    struct stat old {};
    bool hadOne = ::stat(target.c_str(), &old) == 0;
    if (hadOne) {
        std::ifstream in(target, std::ios::binary);
        std::ostringstream current;
        current << in.rdbuf();
        if (in && current.str() == *archive) {
            std::printf("unchanged %s\n", target.c_str());
            return 0;
        }
    }

    std::string temp = (folder / ".Ads.zip.XXXXXX").string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail("cannot write in " + folder.string());
    // Never the same time as the archive it replaces, even within one second, and never earlier.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    timespec when = now;
    if (hadOne && when.tv_sec <= old.st_mtim.tv_sec) when = {old.st_mtim.tv_sec + 1, 0};
    timespec times[2] = {when, when};
    bool ok = WriteAll(fd, *archive) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0 && ::futimens(fd, times) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return Fail("cannot put " + target.string() + " in place");
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    std::printf("published %s\n", target.c_str());
    return 0;
}
