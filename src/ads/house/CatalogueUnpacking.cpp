#include "ads/house/CatalogueUnpacking.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/services/Files.h"
#include "platform/services/ZipNames.h"
#include "platform/services/ZipReader.h"

namespace {

// Files of the data folder that the game itself keeps, with the names it writes them through ("prefs.json.tmp"),
// keeps copies and damaged files under ("prefs.json.bak", "prefs.json.damaged") and marks the unpacked archive
// with ("Ads.zip.unpacked"); and the unpacking's own temporaries in every folder. An archive must not replace,
// shadow or take any of them: a folder named "prefs.json.tmp" makes every later save fail. Names are compared
// normalised ("./prefs.json" is "prefs.json").
bool IsGameFile(const std::string& path) {
    std::string first = path.substr(0, path.find('/'));
    for (const std::string own : {"prefs.json", "Ads.zip", "analytics.jsonl"})
        if (first == own || first.rfind(own + ".", 0) == 0) return true;
    for (size_t start = 0; start < path.size();) {
        if (path.compare(start, 11, ".unpacking-") == 0) return true;
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return false;
}

const char* const kUnpackedMark = "Ads.zip.unpacked";

// What tells one stored Ads.zip from another: the mark beside a whole unpacking holds it.
std::string ZipIdentity(const std::string& zipPath) {
    struct stat st {};
    if (::stat(zipPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino);
}

}  // namespace

namespace CatalogueUnpacking {

void Run(HouseAdUnpacking& job) {
    std::string zipPath = eng::Files::Join(job.dataDir, "Ads.zip");
    if (job.fresh && !eng::Files::WriteAtomic(zipPath, job.body)) {
        job.errors.push_back("cannot write " + zipPath + ": the catalogue is not updated");
        return;
    }
    job.body.clear();
    job.body.shrink_to_fit();
    if (!Into(zipPath, job.dataDir, job.errors)) return;
    // Only a whole unpacking is marked: a run killed half-way finds the mark missing and unpacks again.
    if (!eng::Files::WriteAtomic(eng::Files::Join(job.dataDir, kUnpackedMark), ZipIdentity(zipPath)))
        job.errors.push_back("cannot mark Ads.zip as unpacked: it is unpacked again at the next start");
    job.whole = true;
}

bool Into(const std::string& zipPath, const std::string& dataDir, std::vector<std::string>& errors) {
    eng::ZipExtractOptions options;
    options.makeFolders = true;
    options.files = {"Ads.json"};
    // The catalogue goes in place last: whoever reads it finds its pictures there already.
    options.placeLast = "Ads.json";
    options.accept = [&errors](const eng::ZipEntry& entry) {
        std::string shown = eng::PrintableName(entry.name);
        std::printf("%s\n", shown.c_str());
        if (!entry.refused.empty()) {
            errors.push_back("archive entry " + shown + " left out: " + entry.refused);
            return false;
        }
        if (IsGameFile(entry.path)) {
            errors.push_back("archive entry " + shown + " left out: the game keeps a file of that name");
            return false;
        }
        return true;
    };
    // Read from the stored file a piece at a time, each file unpacked to a fresh temporary and put in place.
    auto result = eng::ExtractSafely(eng::ZipFilePath{zipPath}, dataDir, options);
    std::fflush(stdout);
    for (const auto& r : result.refused) errors.push_back("archive entry left out: " + eng::PrintableName(r));
    if (!result.failedFolder.empty()) {
        errors.push_back("cannot unpack Ads.zip: the folder " + eng::PrintableName(result.failedFolder) +
                         " cannot be made");
        return false;
    }
    if (!result.failedEntry.empty()) {
        errors.push_back("cannot unpack Ads.zip: " + eng::PrintableName(result.failedEntry) + " cannot be written");
        return false;
    }
    if (!result.error.empty()) {
        errors.push_back("cannot unpack Ads.zip: " + result.error);
        return false;
    }
    return true;
}

bool StoredArchiveNewer(const std::string& dataDir) {
    std::string zipPath = eng::Files::Join(dataDir, "Ads.zip");
    std::string identity = ZipIdentity(zipPath);
    if (identity.empty()) return false;
    std::string mark;
    eng::Files::ReadChecked(eng::Files::Join(dataDir, kUnpackedMark), 256, mark);
    return mark != identity;
}

}  // namespace CatalogueUnpacking
