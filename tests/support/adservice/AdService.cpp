/*
 * Runs the ad service as a child process for a test, and makes the files such a test needs. The
 * constructor forks it with pipes on its input and output and its error output in a log file, then
 * reads the address from the output pipe. The input pipe stays open until Stop closes it, and
 * Requests searches the same log.
 */
#include "AdService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

AdService::AdService(const std::vector<std::string>& options) {
    // The process id and this counter keep log names apart: the second service of process 4711
    // logs to skypop-ad-service-4711-1.log.
    static int next = 0;
    logPath_ = (fs::temp_directory_path() /
                ("skypop-ad-service-" + std::to_string(getpid()) + "-" + std::to_string(next++) + ".log"))
                   .string();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("no pipes");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) dup2(log, 2);
        // If the child kept the write end of its own input, the close in Stop would never reach it
        // as an end of input.
        close(in[1]);
        close(out[0]);
        std::vector<std::string> args = {SKYPOP_AD_SERVICE, "--host", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, a service that dies early gives an end of file below instead
    // of a wait for the whole deadline.
    close(out[1]);
    input_ = in[1];
    // The first line, within 10 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string line;
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        // An end of file leaves whatever was read so far, perhaps nothing, as the address.
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(out[0]);
    url_ = line;
}

AdService::~AdService() {
    Stop();
}

// Gives the service 100 waits of 20 ms, about 2 seconds, to end by itself before SIGKILL. With
// pid_ at -1 a later call, such as the destructor's, does nothing.
void AdService::Stop() {
    if (pid_ <= 0) return;
    close(input_);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int AdService::Requests() const {
    std::string log = ReadText(logPath_);
    int n = 0;
    for (size_t at = 0; (at = log.find("GET /ads/Services/", at)) != std::string::npos; ++at) ++n;
    return n;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/skypop-house-XXXXXX";
    char* dir = mkdtemp(tmpl);
    if (!dir) throw std::runtime_error("no temporary folder");
    path_ = dir;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TestCertificates::TestCertificates(const std::string& folder) {
    caFile = folder + "/ca.pem";
    certFile = folder + "/server.pem";
    keyFile = folder + "/server.key";
    std::string ext = folder + "/san.ext";
    WriteText(ext, "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    std::string q = " >/dev/null 2>&1";
    std::string cmd =
        "cd '" + folder +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=Skypop Test CA'" +
        q + " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1'" + q +
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile san.ext" +
        q;
    // Each step runs only when the one before it succeeded, so ok covers the whole chain.
    ok = std::system(cmd.c_str()) == 0;
}

void WritePictures(const std::string& folder) {
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(std::string(SKYPOP_SOURCE_DIR) + "/assets/src/catalogue/skypop"))
        if (e.path().extension() == ".png")
            fs::copy_file(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::overwrite_existing);
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so Requests gives 0 without a log.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
