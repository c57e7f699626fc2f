// Decodes on the kept worker threads: every request is answered with its own result, also past the room the
// workers keep (more requests at once than slots, a path longer than a slot holds).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/DecodeWorkers.h"

using namespace eng;

namespace {
// Stands in for a decoder: answers with the length of the path it was given, a little later.
SDL_Surface* PathLength(const char* file) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Not a picture: the path's length stands in for one, for the test to read back.
    return reinterpret_cast<SDL_Surface*>(std::strlen(file));  // NOLINT(performance-no-int-to-ptr)
}
}  // namespace

TEST(DecodeWorkersTest, EveryRequestGetsItsOwnResultAlsoPastTheKeptRoom) {
    for (int round = 0; round < 3; ++round) {  // slots and blocks given back are used again
        SCOPED_TRACE(round);
        std::vector<std::string> paths;
        for (int i = 1; i <= 100; ++i) paths.push_back(std::string(static_cast<size_t>(i), 'p'));
        paths.push_back(std::string(5000, 'l'));
        std::vector<std::future<SDL_Surface*>> pending;
        for (const std::string& p : paths) pending.push_back(DecodeWorkers::Start(p, PathLength));
        for (size_t i = 0; i < paths.size(); ++i) {
            ASSERT_EQ(pending[i].wait_for(std::chrono::seconds(30)), std::future_status::ready);
            EXPECT_EQ(reinterpret_cast<size_t>(pending[i].get()), paths[i].size());
        }
    }
}
