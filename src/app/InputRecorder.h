#pragma once
#include <fstream>
#include <string>

namespace eng {
class Engine;
}

// Writes the player's own input as a script that a headless run can replay.
class InputRecorder {
public:
    // frameTime: the frame time the recording is to be replayed at (--fixed-dt).
    InputRecorder(const std::string& path, float frameTime);
    // Called after every frame with the frame's input.
    void Frame(eng::Engine& engine);

private:
    std::ofstream out_;
    double frameTime_;
    // Frames are counted as a replay runs them: one for each frame, or more for a frame that lasted longer (a
    // window waits between the frames of a still screen), so that the replay takes the time the play took.
    long long seenFrame_ = 0, position_ = 0;
    long long lastFrame_ = 0;
    bool away_ = false;  // the window is minimised or hidden
};
