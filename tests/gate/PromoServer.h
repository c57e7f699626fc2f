/*
 * Answers HTTP requests on a background thread from a map of path to body that the test fills. The
 * constructor binds, starts the thread and waits for the server to run, so a test can use an
 * address as soon as it has the object. The test and the request handler share the two maps under
 * one mutex.
 */
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "support/Pictures.h"

// A cross-promotion list endpoint of the test's own on 127.0.0.1 at a free port: serves a list body and
// pictures that the test sets, and counts the requests.
class PromoServer {
public:
    PromoServer() {
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // Counted before the lookup, so a path that ends in 404 has hits too.
            ++hits[req.path];
            auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, req.path.find(".php") != std::string::npos ? "application/json" : "image/png");
        });
        // Binding comes before the thread starts, so the port is known when the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromoServer() {
        // The listening call returns only after the stop, so joining first would hang.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    void Serve(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex);
        files[path] = body;
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        // A path without requests gets an entry of 0.
        return hits[path];
    }
    int AllHits() {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (auto& [p, count] : hits) n += count;
        return n;
    }

    static std::string Png(int w, int h) { return EncodedPicture(w, h); }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> hits;
};
