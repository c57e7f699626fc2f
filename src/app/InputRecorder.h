#pragma once
#include <fstream>
#include <string>

namespace eng {
class Engine;
}

// Writes the player's own input as a script that a headless run can replay.
class InputRecorder {
public:
    explicit InputRecorder(const std::string& path);
    // Called after every frame with the frame's input.
    void Frame(eng::Engine& engine);

private:
    std::ofstream out_;
    long long lastFrame_ = 0;
    bool away_ = false;  // the window is minimised or hidden
};
