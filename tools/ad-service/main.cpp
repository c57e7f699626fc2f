// skypop-ad-service: the maker's house-ad and cross-promotion endpoints on this machine, so that the game,
// its tests and a curious player can see house ads work for real. It listens on 127.0.0.1 unless told
// otherwise, prints its base address as the first line, and stops on SIGTERM or when its input closes.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "CatalogueArchive.h"
#include "Promo.h"

#ifndef SKYPOP_SOURCE_DIR
// The value is pasted between string literals in Options, so a build that defines it must give a
// quoted string. With this fallback the default folders are relative to the working directory.
#define SKYPOP_SOURCE_DIR "."
#endif

namespace {

const char* const kUsage =
    "usage: skypop-ad-service [--host 127.0.0.1] [--port N (0: any free port)] [--catalogue DIR] [--promo DIR]\n"
    "                         [--tls-cert FILE --tls-key FILE] [--fault none|500|not-zip|truncated|stall|slow]\n"
    "                         [--archive FILE (serve this archive as it is)]\n"
    "\n"
    "  --catalogue DIR  one folder per app id, each holding Ads.json and the ad pictures\n"
    "                   (default: the repository's assets/src/catalogue)\n"
    "  --promo DIR      the cross-promotion list and its pictures (default: assets/src/promo)\n"
    "  --fault KIND     how every catalogue answer goes wrong: 500 (server error), not-zip (a page instead\n"
    "                   of an archive), truncated (the first half of the archive), stall (headers, then\n"
    "                   nothing), slow (the archive a little at a time)\n"
    "\n"
    "The first line on standard output is the base address. It stops on SIGTERM or when standard input\n"
    "closes.\n";

// An empty string means "not asked for": without tlsCert the service speaks plain HTTP, and
// without archive it builds each answer from the catalogue folder.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string catalogue = SKYPOP_SOURCE_DIR "/assets/src/catalogue";
    std::string promo = SKYPOP_SOURCE_DIR "/assets/src/promo";
    std::string tlsCert, tlsKey, fault = "none", archive;
};

// Returns nothing and fills error on the first bad argument. A repeated option keeps its last
// value.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        // Every option but help takes a value, so a lone last argument is always an error; only
        // the message differs: "--port" needs a value, "--prot" is unknown.
        if (i + 1 >= argc) {
            error = a == "--host" || a == "--port" || a == "--catalogue" || a == "--promo" || a == "--tls-cert" ||
                            a == "--tls-key" || a == "--fault" || a == "--archive"
                        ? a + " needs a value"
                        : "unknown option " + a;
            return std::nullopt;
        }
        // Whatever follows is taken as the value, even another option: "--host --port 80" makes
        // the host "--port" and then fails on "80".
        std::string v = argv[++i];
        if (a == "--host")
            o.host = v;
        else if (a == "--port") {
            try {
                size_t used = 0;
                o.port = std::stoi(v, &used);
                // stoi stops quietly at the first character that is no digit, so "80x" gives 80
                // with used 2 against size 3. The throw joins stoi's own failures in the handler
                // below.
                if (used != v.size() || o.port < 0 || o.port > 65535) throw std::out_of_range(v);
            } catch (const std::exception&) {
                error = "--port wants a number from 0 to 65535, not " + v;
                return std::nullopt;
            }
        } else if (a == "--catalogue")
            o.catalogue = v;
        else if (a == "--promo")
            o.promo = v;
        else if (a == "--tls-cert")
            o.tlsCert = v;
        else if (a == "--tls-key")
            o.tlsKey = v;
        else if (a == "--archive")
            o.archive = v;
        else if (a == "--fault") {
            // Serve treats a kind it does not know as "none", so a misspelt fault must be refused
            // here or it would pass as a healthy service.
            if (v != "none" && v != "500" && v != "not-zip" && v != "truncated" && v != "stall" && v != "slow") {
                error = "--fault wants none, 500, not-zip, truncated, stall or slow, not " + v;
                return std::nullopt;
            }
            o.fault = v;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // True when exactly one of the two is given.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return o;
}

// An app id names a folder of the catalogue: nothing but a plain name may reach the file system.
bool PlainName(const std::string& id) {
    // Refusing a leading dot shuts out "." and "..", and the loop below refuses "/", so the id
    // stays a single path component. An empty id would name the catalogue folder itself.
    if (id.empty() || id.size() > 100 || id[0] == '.') return false;
    // isalnum is undefined for negative values, which bytes above 127 are where char is signed;
    // hence the cast.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

// Nothing comes back only when the file does not open; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Set by main and its watcher threads and read by the content providers in Serve, which run on the
// server's own threads. Without it a stalled answer would hold up the shutdown until its wait ran
// out.
std::atomic<bool> stopping{false};

// A strong validator made from the bytes themselves (64-bit FNV-1a): two archives that differ never share
// it, however alike their sizes and times, and the same archive built again keeps it.
std::string ContentTag(const std::string& body) {
    unsigned long long h = 14695981039346656037ull;
    for (char c : body) {
        // Without the cast a byte such as 0x80 would be sign-extended where char is signed and
        // flip the upper bits of h as well.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Two quotes, sixteen hex digits and the closing zero take 19 bytes. The quotes belong to the
    // tag, and Matches compares them too.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", h);
    return text;
}

// If-None-Match holds a list of tags, or "*"; a weak mark on one of them does not matter for this comparison.
bool Matches(const std::string& ifNoneMatch, const std::string& tag) {
    // Splitting at commas cannot cut one of our tags, which hold only hex digits between quotes.
    std::stringstream list(ifNoneMatch);
    for (std::string item; std::getline(list, item, ',');) {
        size_t from = item.find_first_not_of(" \t");
        // A blank item, as in "a,,b", has to be skipped: substr from npos would throw.
        if (from == std::string::npos) continue;
        item = item.substr(from, item.find_last_not_of(" \t") - from + 1);
        if (item.rfind("W/", 0) == 0) item = item.substr(2);
        if (item == "*" || item == tag) return true;
    }
    return false;
}

// Only "500" sets a status; the other kinds go out as ordinary successes, so the client has to
// notice the damage from the type, the content or the timing.
void Serve(httplib::Response& res, const std::string& body, const std::string& fault) {
    const char* zip = "application/zip";
    if (fault == "500") {
        res.status = 500;
        res.set_content("the ad service has a problem\n", "text/plain");
    } else if (fault == "not-zip") {
        res.set_content("<html><body>Service temporarily unavailable</body></html>\n", "text/html");
    } else if (fault == "truncated") {
        // The declared length is that of the half, so the transfer itself looks complete and only
        // the archive is broken.
        res.set_content(body.substr(0, body.size() / 2), zip);
    } else if (fault == "stall") {
        // Headers and a first byte, then nothing until the service stops (at most two minutes).
        res.set_chunked_content_provider(zip, [body](size_t offset, httplib::DataSink& sink) {
            // The provider runs after the route handler has returned, so it holds its own copy of
            // body. The first call sends one byte; the next arrives with offset 1 and falls
            // through to the wait.
            if (offset == 0 && !body.empty()) return sink.write(body.data(), 1);
            // Short sleeps let the wait notice stopping within about a tenth of a second.
            for (int i = 0; i < 1200 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return false;
        });
    } else if (fault == "slow") {
        // The full length is announced first, then each call sends at most 1024 bytes after 20 ms:
        // 100 KiB takes 100 calls, at least two seconds.
        res.set_content_provider(body.size(), zip, [body](size_t offset, size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The last piece is what remains: 2500 bytes go as 1024, 1024 and 452.
            size_t n = std::min<size_t>(1024, body.size() - offset);
            return !stopping && sink.write(body.data() + offset, n);
        });
    } else {
        res.set_content(body, zip);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "skypop-ad-service: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    const Options& o = *options;

    // SIGTERM is taken by a thread of ours, so that the server stops cleanly rather than dying mid-answer.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before any thread starts, because threads inherit the mask. A thread with these
    // signals unblocked could receive one and end the process before sigwait saw it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<httplib::Server> server;
    if (!o.tlsCert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
        // A certificate or key that fails to load does not throw; it only shows here.
        if (!tls->is_valid()) {
            std::fprintf(stderr, "skypop-ad-service: the certificate %s or key %s does not load\n", o.tlsCert.c_str(),
                         o.tlsKey.c_str());
            return 1;
        }
        server = std::move(tls);
    } else {
        server = std::make_unique<httplib::Server>();
    }

    // The archive is read or built anew for each request, so changes on disk show without a
    // restart.
    server->Get("/ads/Services/ServicesHandler.ashx", [&o](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("Action") != "GetAdvertByAppID" || !req.has_param("id")) {
            res.status = 400;
            res.set_content("unknown action\n", "text/plain");
            return;
        }
        std::string id = req.get_param_value("id");
        std::optional<std::string> body;
        // With --archive the id must be present but its value is not looked at: every app gets the
        // same file.
        if (!o.archive.empty()) {
            body = ReadFile(o.archive);
            if (!body) std::fprintf(stderr, "skypop-ad-service: cannot read %s\n", o.archive.c_str());
        } else if (PlainName(id) && std::filesystem::is_directory(std::filesystem::path(o.catalogue) / id)) {
            std::string why;
            body = BuildCatalogueArchive((std::filesystem::path(o.catalogue) / id).string(), why);
            if (!body) std::fprintf(stderr, "skypop-ad-service: %s\n", why.c_str());
        } else {
            res.status = 404;
            res.set_content("no ads for this app\n", "text/plain");
            return;
        }
        if (!body) {
            res.status = 500;
            res.set_content("the catalogue cannot be read\n", "text/plain");
            return;
        }
        // Faulty answers carry no tag and ignore If-None-Match, so a client with a cached copy
        // still meets the fault rather than a 304.
        if (o.fault == "none") {
            std::string tag = ContentTag(*body);
            // Set before the comparison so that the 304 carries the tag too.
            res.set_header("ETag", tag);
            if (req.has_header("If-None-Match") && Matches(req.get_header_value("If-None-Match"), tag)) {
                res.status = 304;
                return;
            }
        }
        Serve(res, *body, o.fault);
    });
    // The browser build's page comes from another address (tools/play-web): its fetches may read every answer,
    // its ETag included, and may ask conditionally (which the browser asks leave for first).
    server->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Expose-Headers", "ETag, Last-Modified");
    });
    // The allowed origin that this answer also needs is added by the post-routing handler above.
    server->Options(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET");
        res.set_header("Access-Control-Allow-Headers", "If-None-Match, If-Modified-Since");
        res.status = 204;
    });
    // The log goes to standard error, leaving standard output to the base address.
    server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "skypop-ad-service: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
    });

    int port = o.port;
    // bind_to_any_port returns the port it got, bind_to_port only success or failure; both
    // failures end up at or below zero for the one check that follows.
    if (port == 0)
        port = server->bind_to_any_port(o.host);
    else if (!server->bind_to_port(o.host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "skypop-ad-service: cannot listen on %s port %d\n", o.host.c_str(), o.port);
        return 1;
    }
    std::string base = (o.tlsCert.empty() ? "http://" : "https://") + o.host + ":" + std::to_string(port);
    // Needs the real port, so it follows the bind, and it precedes listening so that the routes
    // exist before the first request is handled.
    AddPromoRoutes(*server, o.promo, base);
    std::printf("%s\n", base.c_str());
    // Standard output to a pipe is buffered, so a parent waiting for the address would not see it
    // without this.
    std::fflush(stdout);

    std::thread([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // Set before stop, so that providers still sending give up while the server winds down.
        stopping = true;
        server->stop();
    }).detach();
    std::thread([&server] {
        char buffer[256];
        // What is read is thrown away; only the end of input or an error ends the loop. Input from
        // /dev/null counts as closed at once.
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        stopping = true;
        server->stop();
    }).detach();

    // Blocks until one of the watchers calls stop or listening fails.
    server->listen_after_bind();
    stopping = true;
    std::fflush(stderr);
    // The two watcher threads may still be blocked in their waits; they go with the process.
    std::_Exit(0);
}
