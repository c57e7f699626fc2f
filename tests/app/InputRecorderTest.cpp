// What --record writes when frames last longer than the replay's frame time, as a window's still screen does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/InputRecorder.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "support/EngineTest.h"

class InputRecorderTest : public EngineTest {};

TEST_F(InputRecorderTest, FramesAreCountedByTheTimeTheyTookSoThatAReplayTakesAsLong) {
    std::string path = dataDir + "/recorded.txt";
    {
        InputRecorder recorder(path, 1.0f / 60);
        auto frame = [&](float seconds) {
            engine().Step(seconds);
            recorder.Frame(engine());
        };
        for (int i = 0; i < 8; ++i) frame(0.25f);  // two seconds of a still screen, waited out between frames
        engine().Inject({1, {0.5f, 0.5f}, true});
        frame(1.0f / 60);
        frame(1.0f / 60);  // a frame of its own, as fast as the replay's
        engine().Inject({1, {0.5f, 0.5f}, false});
        frame(1.0f / 60);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("frames 120\npress 0.5000 0.5000\nframes 1\nrelease 0.5000 0.5000\n"), std::string::npos)
        << text.str();
}
