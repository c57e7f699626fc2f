// Unpacking a catalogue-like archive (a JSON list, many images, some text) with ExtractSafely from a file,
// against `unzip -o -q` on the same archive in the same run. Prints the median times and their ratio; skips
// the comparison when unzip is not installed.
#include <archive.h>
#include <archive_entry.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/ZipReader.h"

// Builds one synthetic zip in a temporary folder, then has each round unpack it in-process and, if
// an unzip binary was found, again through a spawned child. Both paths are timed by the same
// helper, which also folds their success into one shared flag. That flag becomes the exit status,
// so a failed round still adds its time to the medians but makes the run return 1.
extern char** environ;
namespace fs = std::filesystem;

namespace {

void WriteArchive(const std::string& path) {
    // The fixed seed gives the same names, sizes and bytes on every run, as long as the order of
    // the draws below stays the same.
    std::mt19937 rng(7);
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, path.c_str());
    auto add = [&](const std::string& name, const std::string& data) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The size belongs to the header, so it has to be set before the header is written and the
        // data follows.
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    };
    std::string json = "[";
    for (int i = 0; i < 300; ++i)
        json += "{\"id\": " + std::to_string(i) + ", \"image\": \"img/ad-" + std::to_string(i % 80) +
                ".png\", \"link\": \"https://apps.example.com/app/" + std::to_string(i) + "\"},\n";
    // Every entry above ends in a comma, so the empty object closes the array as valid JSON.
    json += "{}]";
    add("Ads.json", json);
    for (int i = 0; i < 80; ++i) {
        // Images: already compressed, so mostly noise with some flat runs.
        std::string img(20000 + rng() % 180000, '\0');
        // Of every 1536 bytes the first 512 are 'x' and the next 1024 are noise: k = 600 gives 1 %
        // 3, noise; k = 1536 gives 3 % 3, flat again.
        for (size_t k = 0; k < img.size(); ++k) img[k] = (k / 512) % 3 == 0 ? 'x' : static_cast<char>(rng());
        add("img/ad-" + std::to_string(i) + ".png", img);
    }
    for (int i = 0; i < 20; ++i) {
        std::string text;
        while (text.size() < 50000)
            text += "Pop the balloons before they fly away! " + std::to_string(rng() % 1000) + "\n";
        add("text/notes-" + std::to_string(i) + ".txt", text);
    }
    archive_write_close(a);
    archive_write_free(a);
}

double Seconds(const std::function<bool()>& f, bool& ok) {
    auto t0 = std::chrono::steady_clock::now();
    // f() stands first so that it still runs after an earlier failure; the other way round, &&
    // would skip it and record a time near zero.
    ok = f() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Needs at least one value. With 15 values it takes index 7, the middle; with an even count, the
// upper of the two middle ones.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Gives a full path because posix_spawn does not search PATH; an empty result means no unzip was
// found.
std::string Unzip() {
    for (const char* dir : {"/usr/bin/unzip", "/bin/unzip", "/usr/local/bin/unzip"})
        if (access(dir, X_OK) == 0) return dir;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    // At least 3 repetitions: "1" or text that is no number still gives 3.
    int reps = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    fs::path root = fs::temp_directory_path() / ("skypop-bench-unzip-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::string zip = (root / "catalogue.zip").string();
    WriteArchive(zip);
    std::printf("archive: %.1f MB packed, %d repetitions each, interleaved\n",
                static_cast<double>(fs::file_size(zip)) / 1e6, reps);
    std::string unzip = Unzip();
    std::vector<double> ours, theirs;
    bool ok = true;
    for (int i = 0; i < reps; ++i) {
        ours.push_back(Seconds(
            [&] {
                // 101 files are expected: the JSON list, 80 images and 20 texts. Change this
                // together with WriteArchive.
                auto r = eng::ExtractSafely(eng::ZipFilePath{zip}, (root / "ours").string());
                return r.error.empty() && r.written.size() == 101;
            },
            ok));
        if (unzip.empty()) continue;
        theirs.push_back(Seconds(
            [&] {
                std::string dest = (root / "unzip").string();
                // The folder stays between rounds, so from the second on the files exist already
                // and -o keeps unzip from asking about each.
                std::vector<std::string> args{unzip, "-o", "-q", zip, "-d", dest};
                std::vector<char*> argvp;
                // These pointers lead into the strings of args, which must stay alive and
                // unchanged until the spawn; the closing null ends the list.
                for (auto& s : args) argvp.push_back(s.data());
                argvp.push_back(nullptr);
                pid_t pid = 0;
                if (posix_spawn(&pid, unzip.c_str(), nullptr, nullptr, argvp.data(), environ) != 0) return false;
                int status = 0;
                // The wait is inside the timed call, so unzip's figure includes starting and
                // ending its process.
                waitpid(pid, &status, 0);
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            },
            ok));
    }
    std::printf("ExtractSafely from a file: median %.2f ms\n", Median(ours) * 1e3);
    if (unzip.empty()) {
        std::printf("unzip is not installed: no comparison (tools/install-deps installs it)\n");
    } else {
        std::printf("unzip -o -q:               median %.2f ms\n", Median(theirs) * 1e3);
        std::printf("ratio ExtractSafely / unzip time: %.2f (below 1: faster than unzip)\n",
                    Median(ours) / Median(theirs));
    }
    fs::remove_all(root);
    if (!ok) std::printf("an unpacking failed\n");
    return ok ? 0 : 1;
}
