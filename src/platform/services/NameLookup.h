#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// A host name looked up on a thread of its own that nobody ever waits for. The system's lookup cannot be
// cancelled and may hang for as long as its name servers keep silent; a caller that stops caring simply lets
// go, and the thread ends on its own whenever the lookup does, its answer thrown away. Quitting does not wait
// for it either.
class NameLookup {
public:
    // Lookups still running at once, abandoned ones included, beyond which a new one fails at once: each
    // holds a thread, and a player going back and forth between screens while the name servers keep silent
    // must not pile them up.
    static constexpr int MaxRunning = 16;

    // Starts looking up host for port; null, with the reason in error, when no lookup can start.
    static std::shared_ptr<NameLookup> Start(const std::string& host, const std::string& port, std::string& error);
    // Lookups whose thread has not ended yet.
    static int Running() { return running_.load(); }

    bool Done() const;
    // Once done: the addresses in numeric form, IPv6 ones in brackets ("127.0.0.1", "[::1]"); none, with the
    // reason in Error(), when the name does not resolve.
    std::vector<std::string> Addresses() const;
    std::string Error() const;

private:
    void Run(const std::string& host, const std::string& port);

    mutable std::mutex mutex_;
    bool done_ = false;
    std::vector<std::string> addresses_;
    std::string error_;
    static std::atomic<int> running_;
};

}  // namespace eng
