/*
 * Resolves a host name with the blocking getaddrinfo on a detached thread, so that the caller can
 * poll instead of waiting. Start takes one of a limited number of places, and the thread gives it
 * back once Run has stored its answer. Run and the getters share their state under one mutex; a
 * caller polls Done first, then reads Addresses or Error.
 */
#include "platform/services/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace eng {

std::atomic<int> NameLookup::running_{0};

std::shared_ptr<NameLookup> NameLookup::Start(const std::string& host, const std::string& port, std::string& error) {
    // fetch_add returns the count before this call: with 16 running it gives 16, so the
    // seventeenth is refused and takes its increment back. Counting before checking keeps two
    // callers from both taking the last place.
    if (running_.fetch_add(1) >= MaxRunning) {
        running_.fetch_sub(1);
        error = "too many name lookups are still waiting for an answer: " + host + " is not looked up";
        return nullptr;
    }
    auto lookup = std::make_shared<NameLookup>();
    try {
        // The thread holds its own share: the lookup outlives a caller that let go.
        std::thread([lookup, host, port] {
            lookup->Run(host, port);
            running_.fetch_sub(1);
        }).detach();
    } catch (const std::system_error& e) {
        // No thread started, so nothing else would give this place back.
        running_.fetch_sub(1);
        error = "the name lookup of " + host + " could not start: " + e.what();
        return nullptr;
    }
    return lookup;
}

void NameLookup::Run(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<std::string> addresses;
    for (addrinfo* a = found; a && addresses.size() < 8; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        std::string shown;
        if (a->ai_family == AF_INET &&
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text))
            shown = text;
        else if (a->ai_family == AF_INET6 &&
                 inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text))
            shown = "[" + std::string(text) + "]";
        if (!shown.empty() && std::find(addresses.begin(), addresses.end(), shown) == addresses.end())
            addresses.push_back(shown);
    }
    if (found) freeaddrinfo(found);
    // Locked only after the slow lookup, so Done does not wait for the name servers. The answer
    // and done_ change under the same lock: whoever sees true finds the answer complete.
    std::lock_guard<std::mutex> lock(mutex_);
    addresses_ = std::move(addresses);
    if (addresses_.empty())
        error_ = "Could not resolve host: " + host + (rc != 0 ? " (" + std::string(gai_strerror(rc)) + ")" : "");
    done_ = true;
}

bool NameLookup::Done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

std::vector<std::string> NameLookup::Addresses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_;
}

std::string NameLookup::Error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

}  // namespace eng
