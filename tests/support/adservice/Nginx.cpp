/*
 * Runs nginx as a child process on a loopback port and reads back what it answered. The
 * constructor copies the documented locations into the work folder, then tries up to five ports;
 * for each, StartOn writes the configuration, forks, and waits until the port accepts a
 * connection. url_ is set only on success. Answers depends on the log format that StartOn writes.
 */
#include "Nginx.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "AdService.h"

namespace fs = std::filesystem;

namespace {

// Binding to port 0 lets the kernel choose, and getsockname reads the choice; 0 means failure. The
// port is released on return, so another process can take it before nginx does.
int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) ::close(s);
    return port;
}

bool Accepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

const char* const kNginx = "/usr/sbin/nginx";

}  // namespace

std::string Nginx::DocumentedLocations() {
    std::string doc = ReadText(std::string(SKYPOP_SOURCE_DIR) + "/docs/serving.md");
    const std::string open = "```nginx\n";
    size_t from = doc.find(open);
    if (from == std::string::npos) return "";
    // Past the opening fence, so that the next search finds the closing one and not the same
    // backticks again.
    from += open.size();
    size_t to = doc.find("```", from);
    return to == std::string::npos ? "" : doc.substr(from, to - from);
}

Nginx::Nginx(const std::string& site, const std::string& work, const TestCertificates* tls) : work_(work) {
    if (!fs::exists(kNginx)) {
        why_ = std::string(kNginx) + " is not installed: tools/install-deps installs it";
        return;
    }
    std::string locations = DocumentedLocations();
    if (locations.empty()) {
        why_ = "docs/serving.md has no nginx block";
        return;
    }
    fs::create_directories(work_);
    WriteText(work_ + "/catalogue.conf", locations);
    // A port of 0 uses up an attempt too. After a success why_ may still hold an earlier attempt's
    // reason, so url_ is what tells.
    for (int attempt = 0; attempt < 5 && url_.empty(); ++attempt) {
        int port = FreePort();
        if (port > 0 && StartOn(port, site, tls))
            url_ = (tls ? "https://" : "http://") + std::string("127.0.0.1:") + std::to_string(port);
    }
}

bool Nginx::StartOn(int port, const std::string& site, const TestCertificates* tls) {
    std::string p = work_;
    std::ostringstream conf;
    // In the foreground and without a master, nginx stays the forked process itself, so pid_ is
    // the one to signal and wait for.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << p << "/nginx.pid;\nerror_log " << p << "/error.log info;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "    log_format answers '$status $body_bytes_sent $bytes_sent';\n"
         << "    access_log " << p << "/access.log answers;\n";
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        conf << "    " << temp << "_temp_path " << p << "/" << temp << ";\n";
    conf << "    server {\n        listen 127.0.0.1:" << port << (tls ? " ssl" : "") << ";\n";
    if (tls)
        conf << "        ssl_certificate " << tls->certFile << ";\n        ssl_certificate_key " << tls->keyFile
             << ";\n";
    conf << "        root " << site << ";\n        include " << p << "/catalogue.conf;\n    }\n}\n";
    WriteText(p + "/nginx.conf", conf.str());
    std::vector<std::string> args = {kNginx, "-p", p, "-e", p + "/error.log", "-c", p + "/nginx.conf"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Asked before Accepts, because another process that took the port would accept the
        // connection although this nginx has ended.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "nginx ended: " + ReadText(p + "/error.log");
            return false;  // a clash on the port, most likely: another one is tried
        }
        if (Accepts(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why_ = "nginx did not listen within 10 s: " + ReadText(p + "/error.log");
    // Resets pid_ as well, so the next attempt starts with no child left over.
    Stop();
    return false;
}

// SIGTERM comes first, then up to 250 waits of 20 ms, about 5 seconds, before SIGKILL; waitpid
// reaps the child either way.
void Nginx::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

Nginx::~Nginx() {
    Stop();
}

// A line of 200 512 760 gives status 200, bodyBytes 512 and bytes 760. Reading stops at the first
// entry that does not parse, and a missing log gives an empty list.
std::vector<Nginx::Answer> Nginx::Answers() const {
    std::vector<Answer> out;
    std::istringstream log(ReadText(work_ + "/access.log"));
    Answer a;
    while (log >> a.status >> a.bodyBytes >> a.bytes) out.push_back(a);
    return out;
}
