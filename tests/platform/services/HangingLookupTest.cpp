#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/services/HttpClient.h"
#include "platform/support/PlatformTest.h"
#include "platform/support/SilentNameServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

class HangingLookupTest : public PlatformTest {
protected:
    // Outside the namespace: runs this very test again inside it, beside a name server that never answers.
    void RunInside() {
        char folder[] = "/tmp/skypop-silent-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        std::string why = silent::Unavailable(folder);
        if (!why.empty()) GTEST_SKIP() << "no run with a silent name server: " << why;
        silent::NameServer server;
        if (!server.ok) GTEST_SKIP() << "no run with a silent name server: " << server.why;
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        auto t0 = Clock::now();
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string filter = "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name();
        std::vector<std::string> argv = {self, filter};
#ifdef SKYPOP_TEST_EMULATOR
        argv.insert(argv.begin(), SKYPOP_TEST_EMULATOR);  // the kernel cannot run this program; its emulator can
#endif
        auto r = silent::Run(argv, folder, 120);
        double ms = MillisSince(t0);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("[  PASSED  ] 1 test."), std::string::npos) << r.output;
        size_t at = r.output.find("longest frame");
        if (at != std::string::npos)
            std::printf("inside: %s", r.output.substr(at, r.output.find('\n', at) - at + 1).c_str());
        // The process ended with its lookups still hanging (each for 30 s): quitting waited for none of them.
        EXPECT_LT(ms, 20000) << r.output;
        std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    }
};

// Inside the namespace every lookup of the name hangs for 30 s. Requests start, are dropped (a scene change),
// run into their bound, and are left running at quit: no frame and no quit waits for the lookup. The bounds
// below are hang bounds (a hang is 30 s), not speed goals; bench_hanging_lookup has the figures.
TEST_F(HangingLookupTest, NoFrameAndNoQuitWaitsForALookupThatHangs) {
    if (!silent::Inside()) return RunInside();
    auto& http = engine().GetHttp();
    const std::string host = silent::kHost;
    double longest = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto t0 = Clock::now();
            Step();
            longest = std::max(longest, MillisSince(t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto plain = http.Get("http://" + host + ":9/ads");
    auto secure = http.Get("https://" + host + "/list");
    frames(40);
    ASSERT_FALSE(plain->Done()) << "the lookup did not hang: " << plain->error;
    EXPECT_FALSE(secure->Done());

    plain.reset();
    secure.reset();
    frames(3);
    EXPECT_EQ(http.Pending(), 0u);

    // The bound covers the lookup: the request ends with its error while frames go on.
    http.options.connectTimeoutSeconds = 0.3f;
    auto bounded = http.Get("http://" + host + "/ads");
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!bounded->Done() && Clock::now() < deadline) frames(1);
    ASSERT_TRUE(bounded->Done());
    EXPECT_NE(bounded->error.find("timed out"), std::string::npos) << bounded->error;
    EXPECT_EQ(http.Pending(), 0u);

    http.options.connectTimeoutSeconds = 10;
    auto left = http.Get("http://" + host + "/ads");
    frames(3);
    auto t0 = Clock::now();
    engine().Shutdown();
    engine_.reset();
    double quit = MillisSince(t0);
    std::printf("longest frame %.1f ms, quit %.1f ms\n", longest, quit);
    EXPECT_LT(longest, 1000);
    EXPECT_LT(quit, 1000);
    EXPECT_FALSE(left->Done());
    Restart();
}

}  // namespace
