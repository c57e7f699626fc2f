#pragma once
// A name server that never answers, and runs of a program inside a mount namespace whose resolv.conf names
// only it: every name lookup there hangs until the system's lookup gives up (30 s). Needs root for the mount
// namespace; SilentResolverUnavailable says why it cannot be had here. Shared by the tests and the benches.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace silent {

// A name that only the silent server is ever asked about (.test is reserved: it never exists).
inline const char* const kHost = "ads.skypop.test";
// Set in the environment of a run inside the namespace.
inline const char* const kMarker = "SKYPOP_SILENT_RESOLVER";

inline bool Inside() {
    return std::getenv(kMarker) != nullptr;
}

// Reads every question on 127.0.0.1:53 (UDP and TCP) and answers none, for the length of the object.
class NameServer {
public:
    NameServer() {
        udp_ = Bind(SOCK_DGRAM);
        tcp_ = Bind(SOCK_STREAM);
        if (udp_ < 0 || tcp_ < 0 || ::listen(tcp_, 16) != 0) {
            why = "127.0.0.1 port 53 cannot be had (taken, or not root)";
            return;
        }
        ok = true;
        thread_ = std::thread([this] {
            std::vector<int> held;
            while (!stop_) {
                pollfd p[2] = {{udp_, POLLIN, 0}, {tcp_, POLLIN, 0}};
                if (::poll(p, 2, 50) <= 0) continue;
                char buf[2048];
                if (p[0].revents & POLLIN) (void)::recv(udp_, buf, sizeof buf, 0);
                if (p[1].revents & POLLIN) {
                    int c = ::accept(tcp_, nullptr, nullptr);
                    if (c >= 0) held.push_back(c);  // held open, never answered
                }
            }
            for (int c : held) ::close(c);
        });
    }
    ~NameServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (udp_ >= 0) ::close(udp_);
        if (tcp_ >= 0) ::close(tcp_);
    }
    bool ok = false;
    std::string why;

private:
    static int Bind(int type) {
        int s = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        if (s < 0) return -1;
        int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(53);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    int udp_ = -1, tcp_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Result {
    int status = -1;  // the exit status; -1 when it did not end in time and was killed
    std::string output;
};

// Runs argv inside a fresh mount namespace whose /etc/resolv.conf names only 127.0.0.1 (one try of 30 s) and
// whose /etc/nsswitch.conf looks hosts up in files, then DNS; folder holds the files. Killed after timeout.
inline Result Run(const std::vector<std::string>& argv, const std::string& folder, int timeoutSeconds = 120) {
    std::string resolv = folder + "/resolv.conf", nss = folder + "/nsswitch.conf", out = folder + "/run.log";
    std::ofstream(resolv) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
    std::ofstream(nss) << "hosts: files dns\n";
    const char* script =
        "mount --bind \"$1\" /etc/resolv.conf && { [ ! -e /etc/nsswitch.conf ] || mount --bind \"$2\" "
        "/etc/nsswitch.conf; } && shift 2 && exec \"$@\"";
    std::vector<std::string> args = {
        "env", std::string(kMarker) + "=1", "unshare", "-m", "sh", "-c", script, "sh", resolv, nss};
    args.insert(args.end(), argv.begin(), argv.end());
    // Everything made before the fork: the child of a process with threads only dups and execs.
    std::vector<char*> a;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    Result r;
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execvp(a[0], a.data());
        ::_exit(127);
    }
    ::close(fd);
    if (pid < 0) return r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

// Why runs with the silent resolver cannot be made on this machine; empty when they can.
inline std::string Unavailable(const std::string& folder) {
    if (::geteuid() != 0) return "not root: a mount namespace with its own resolv.conf needs root";
    Result probe = Run({"true"}, folder, 20);
    if (probe.status != 0) return "unshare -m with a bind mount over /etc/resolv.conf fails here: " + probe.output;
    return "";
}

}  // namespace silent
