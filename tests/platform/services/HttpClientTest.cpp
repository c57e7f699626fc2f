#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Routine.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/HttpClient.h"
#include "platform/support/PlatformTest.h"
#include "platform/support/Probe.h"

namespace {

// A web server on 127.0.0.1 at a free port, on its own thread for the length of one test.
class LocalServer {
public:
    LocalServer() {
        server.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Binary(), "application/octet-stream");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // No length given up front: only the bytes as they come can tell that the body is too large.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string part(1000, 'y');
                for (int i = 0; i < 5; ++i) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server.Get("/to-file",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        server.Get("/to-binary", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/binary"); });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // One version of a resource with both validators; a request naming it gets "not modified".
        server.Get("/tagged", [this](const httplib::Request& req, httplib::Response& res) {
            seenConditions.push_back(req.get_header_value("If-None-Match") + "|" +
                                     req.get_header_value("If-Modified-Since") + "|" +
                                     req.get_header_value("X-Forged"));
            res.set_header("ETag", "\"v1\"");
            res.set_header("Last-Modified", "Wed, 01 Jan 2025 10:00:00 GMT");
            if (req.get_header_value("If-None-Match") == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_content("version one", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static std::string Binary() {
        std::string b;
        for (int i = 0; i < 3000; ++i) b.push_back(static_cast<char>(i * 7 % 256));
        b[10] = '\0';
        return b;
    }

    httplib::Server server;
    std::vector<std::string> seenConditions;  // If-None-Match|If-Modified-Since|X-Forged of each /tagged request
    int port = 0;
    std::thread thread;
};

class HttpClientTest : public PlatformTest {
protected:
    // Frames go by until the request is done, as the game would run them; wall-clock bounded.
    void StepUntilDone(const std::shared_ptr<eng::HttpRequest>& r) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r->Done() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->Done()) << r->url;
    }
    LocalServer server;
};

TEST_F(HttpClientTest, BodyBytesArriveIntactAlsoThroughARedirect) {
    // localhost is a name: looked up on a thread of its own, then handed over as an address.
    std::string byName = "http://localhost:" + std::to_string(server.port) + "/to-binary";
    for (const std::string& path : {server.Url("/binary"), server.Url("/to-binary"), byName}) {
        auto r = engine().GetHttp().Get(path);
        EXPECT_FALSE(r->Done());
        StepUntilDone(r);
        EXPECT_EQ(r->error, "") << path;
        EXPECT_EQ(r->status, 200) << path;
        EXPECT_EQ(r->body, LocalServer::Binary()) << path;
    }
    EXPECT_EQ(engine().GetHttp().Pending(), 0u);
}

TEST_F(HttpClientTest, FailuresEndWithTheirErrorText) {
    // A port that is bound but never listens refuses every connection.
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    engine().GetHttp().options.maxBytes = 1000;
    struct Case {
        std::string url, errorHas;
    } cases[] = {
        {server.Url("/missing"), "HTTP status 404"},
        {refused, "onnect"},
        {server.Url("/big"), "larger than 1000 bytes"},
        {server.Url("/big-chunked"), "larger than 1000 bytes"},
        {server.Url("/to-file"), "rotocol"},
        {server.Url("/loop"), "too many redirects"},
        {"http://name.invalid/", "resolve"},
    };
    for (auto& c : cases) {
        auto r = engine().GetHttp().Get(c.url);
        StepUntilDone(r);
        EXPECT_NE(r->error.find(c.errorHas), std::string::npos) << c.url << " gave: " << r->error;
        EXPECT_LE(r->body.size(), 1000u) << c.url;
    }
    ::close(sock);
}

// Validators come back with the answer; sent again they get a 304 with no body. A validator that would add a
// header line of its own is not sent.
TEST_F(HttpClientTest, ConditionalRequestsGetNotModified) {
    auto& http = engine().GetHttp();
    auto first = http.Get(server.Url("/tagged"));
    StepUntilDone(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_FALSE(first->NotModified());
    EXPECT_EQ(first->received.etag, "\"v1\"");
    EXPECT_EQ(first->received.lastModified, "Wed, 01 Jan 2025 10:00:00 GMT");

    auto again = http.Get(server.Url("/tagged"), first->received);
    StepUntilDone(again);
    EXPECT_EQ(again->error, "");
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->NotModified());
    EXPECT_EQ(again->body, "");

    auto forged = http.Get(server.Url("/tagged"), {"\"v1\"\r\nX-Forged: yes", ""});
    StepUntilDone(forged);
    EXPECT_EQ(forged->status, 200);
    EXPECT_EQ(forged->body, "version one");
    EXPECT_EQ(server.seenConditions, (std::vector<std::string>{
                                         "||",
                                         "\"v1\"|Wed, 01 Jan 2025 10:00:00 GMT|",
                                         "||",
                                     }));
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "http://", "http://a b/"}) {
        auto r = engine().GetHttp().Get(url);
        EXPECT_TRUE(r->Done()) << url;
        EXPECT_NE(r->error, "") << url;
        EXPECT_EQ(r->body, "") << url;
    }
    EXPECT_EQ(engine().GetHttp().Pending(), 0u);
    auto upper = engine().GetHttp().Get(server.Url("/binary").replace(0, 4, "HTTP"));
    StepUntilDone(upper);
    EXPECT_EQ(upper->error, "");
}

TEST_F(HttpClientTest, ASlowServerRunsIntoTheTimeoutWhileFramesGoOn) {
    engine().GetHttp().options.timeoutSeconds = 0.2f;
    auto r = engine().GetHttp().Get(server.Url("/slow"));
    long long frames = engine().FrameCount();
    StepUntilDone(r);
    EXPECT_NE(r->error, "");
    EXPECT_GT(engine().FrameCount() - frames, 1);  // the frames kept coming while it waited
}

TEST_F(HttpClientTest, ARequestNobodyHoldsIsDropped) {
    auto r = engine().GetHttp().Get(server.Url("/slow"));
    Step(2);
    EXPECT_EQ(engine().GetHttp().Pending(), 1u);
    r.reset();
    Step();
    EXPECT_EQ(engine().GetHttp().Pending(), 0u);
    // One still running when the engine goes is cleaned up with it.
    auto kept = engine().GetHttp().Get(server.Url("/slow"));
    Step();
    engine_.reset();
    EXPECT_FALSE(kept->Done());
    Restart();
}

// A windowed start puts the web library's loading off until its first frame is shown: requests asked for before
// then wait, nothing blocks, and they start once it has loaded, with the options they were asked with.
TEST_F(HttpClientTest, RequestsWaitForADeferredWebLibraryAndThenStart) {
    eng::CurlLibrary::Defer();
    if (eng::CurlLibrary::Ready()) GTEST_SKIP() << "an earlier test of this process loaded the web library";
    auto& http = engine().GetHttp();
    http.options.maxBytes = 1000;
    auto big = http.Get(server.Url("/big"));
    http.options.maxBytes = eng::HttpOptions{}.maxBytes;
    auto binary = http.Get(server.Url("/binary"));
    auto dropped = http.Get(server.Url("/slow"));
    Step(3);
    EXPECT_FALSE(big->Done());
    EXPECT_FALSE(binary->Done());
    dropped.reset();
    Step();
    EXPECT_EQ(http.Pending(), 2u);
    eng::CurlLibrary::AllowLoad();  // the first frame is out and requests wait: the load starts
    StepUntilDone(big);
    StepUntilDone(binary);
    EXPECT_NE(big->error.find("larger than 1000 bytes"), std::string::npos) << big->error;
    EXPECT_EQ(binary->error, "");
    EXPECT_EQ(binary->body, LocalServer::Binary());
}

class HttpFetcher : public eng::Component {
    SKY_COMPONENT(HttpFetcher)
public:
    std::string url, got;
    eng::SpriteRenderer* show = nullptr;  // tinted once the answer is in
    static void Describe(eng::TypeBuilder<HttpFetcher>&) {}
    eng::Routine Fetch() {
        auto r = eng::Engine::Instance().GetHttp().Get(url);
        eng::WaitUntil finished{[r] { return r->Done(); }};  // named: see HttpRequest.h
        co_await finished;
        got = r->error.empty() ? r->body : "error: " + r->error;
        if (show) show->color.b = 0.5f;
    }
};

TEST_F(HttpClientTest, ARoutineAwaitsTheRequest) {
    auto* f = engine().CreateObject("fetcher")->AddComponent<HttpFetcher>();
    f->url = server.Url("/binary");
    f->StartCoroutine(f->Fetch());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (f->got.empty() && std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(f->got, LocalServer::Binary());
}

// On a screen that presents only what changed, a download under way keeps the frames coming (it is polled),
// presents nothing by itself, and the frame in which it finishes shows what it brought.
TEST_F(HttpClientTest, AFinishedDownloadBringsTheFrameThatShowsIt) {
    Restart(540, 960, true);
    MakeCamera();
    auto* thumb = engine().CreateObject("thumb")->AddComponent<eng::SpriteRenderer>();
    thumb->sprite = UnitSprite();
    Step(2);
    ASSERT_FALSE(engine().Presented());
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), eng::Engine::kIdleWaitMax);
    auto* f = engine().CreateObject("fetcher")->AddComponent<HttpFetcher>();
    f->url = server.Url("/slow");
    f->show = thumb;
    f->StartCoroutine(f->Fetch());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int polls = 0;
    while (f->got.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_DOUBLE_EQ(engine().IdleSeconds(), eng::Engine::kFramePeriod);
        Step();
        if (!f->got.empty()) break;
        ASSERT_FALSE(engine().Presented());
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(f->got, "late");
    EXPECT_GT(polls, 1);
    EXPECT_TRUE(engine().Presented());
}

}  // namespace

// A certificate file that is not a regular file (a FIFO nobody writes to) is not opened to wait on: the HTTPS
// request goes on with the system's authorities alone, and the setting is logged once.
TEST_F(HttpClientTest, ACertificateFileThatIsAFifoNeverBlocks) {
    const std::string fifo = dataDir + "/authorities.pem";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    engine().SetSettings({{"http", {{"caFile", fifo}}}});
    // Should the read block after all, a writer opens the other end after a while and the test fails instead
    // of hanging.
    std::atomic<bool> done{false}, unblocked{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 20000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (done) return;
        unblocked = true;
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    auto request = engine().GetHttp().Get("https://127.0.0.1:9/");
    for (int i = 0; i < 10000 && !request->Done(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(unblocked);
    EXPECT_TRUE(request->Done());
    EXPECT_FALSE(request->error.empty()) << "nothing listens there";
    bool logged = false;
    for (auto& l : logs)
        logged |= l.find("http.caFile " + fifo + " is not used: not a regular file") != std::string::npos;
    EXPECT_TRUE(logged);
}
