// The ZIP reader: any bytes are entries or an error, read with small limits so that the work for every input
// stays bounded; what is unpacked lands under the destination only, and only as regular files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    eng::ZipLimits limits{1u << 20, 64, 4u << 20};
    {
        eng::ZipReader reader(bytes, limits);
        size_t total = 0;
        while (auto e = reader.Next()) {
            total += e->data.size();
            if (e->data.size() > limits.maxEntrySize || total > limits.maxTotalSize) __builtin_trap();
            if (!e->refused.empty() && !e->data.empty()) __builtin_trap();
            if (e->refused.empty() && !e->directory && !eng::ZipReader::CheckName(e->name).empty()) __builtin_trap();
        }
    }
    fuzz::ClearScratch();
    const std::string dest = fuzz::Scratch() + "/dest";
    auto r = eng::ExtractSafely(bytes, dest, limits);
    // As the house-ad client unpacks: from a file, folder entries made, some entries left out by name.
    static const std::string file = fuzz::Scratch() + "-archive.zip";  // beside the folder the checks walk
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::ZipExtractOptions options;
    options.limits = limits;
    options.makeFolders = true;
    options.accept = [](const eng::ZipEntry& e) { return e.name.empty() || e.name[0] != 'p'; };
    auto fromFile = eng::ExtractSafely(eng::ZipFilePath{file}, dest, options);
    if (!fromFile.failedFolder.empty() && fromFile.failedEntry.empty()) __builtin_trap();
    for (const auto& name : fromFile.written)
        if (name.rfind('p', 0) == 0) __builtin_trap();
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(fuzz::Scratch(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        auto st = it->symlink_status(ec);
        if (fs::is_symlink(st)) __builtin_trap();
        if (!fs::is_regular_file(st) && !fs::is_directory(st)) __builtin_trap();
        auto rel = fs::relative(it->path(), dest, ec);
        if (!rel.empty() && *rel.begin() == "..") __builtin_trap();  // "..a" is a fine name; ".." is not
    }
    return 0;
}
