/*
 * Records play as a script by translating real time into a count of replay frames. position_ is
 * the replay frame of the current engine frame, lastFrame_ the last one the script written so far
 * accounts for; the distance between them goes out as a "frames" line before the next event. With
 * an empty path the file is never opened and Frame returns at once.
 */
#include "app/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

InputRecorder::InputRecorder(const std::string& path, float frameTime) : frameTime_(frameTime) {
    if (path.empty()) return;
    out_.open(path);
    if (!out_) {
        eng::Debug::LogError("cannot write the recording to " + path);
        return;
    }
    out_ << "# recorded input; replay with: skypop --headless --script THIS_FILE\n";
}

void InputRecorder::Frame(eng::Engine& e) {
    if (!out_.is_open()) return;
    const eng::InputFrame& in = e.FrameInput();
    if (e.FrameCount() != seenFrame_) {
        seenFrame_ = e.FrameCount();
        // Each new engine frame moves on by at least one. At 1/60 s a frame, 0.5 s of real time is
        // frame 30, even if the frame before was 10.
        position_ = std::max(position_ + 1, std::llround(e.RealTime() / frameTime_));
    }
    long long frame = position_;
    if (e.Suspended() != away_) {
        // Going away adds no frame; the frame of coming back is the one that "window shown" runs.
        away_ = e.Suspended();
        long long gap = frame - lastFrame_ - (away_ ? 0 : 1);
        if (gap > 0) out_ << "frames " << gap << "\n";
        out_ << (away_ ? "window hidden\n" : "window shown\n");
        lastFrame_ = frame;
        out_.flush();
        return;
    }
    if (in.pointers.empty() && !in.backDown) return;
    // Each recorded event runs one frame of its own when replayed; the frames between are filled in.
    long long gap = frame - lastFrame_ - 1;
    if (gap > 0) out_ << "frames " << gap << "\n";
    char buf[96];
    for (auto& p : in.pointers) {
        std::snprintf(buf, sizeof buf, "%s %.4f %.4f\n", p.down ? "press" : "release",
                      static_cast<double>(p.viewport.x), static_cast<double>(p.viewport.y));
        out_ << buf;
    }
    if (in.backDown) out_ << "back\n";
    // Two pointer events at frame 30 replay as frames 30 and 31, so 31 is stored and the next gap
    // starts there.
    lastFrame_ = frame + static_cast<long long>(in.pointers.size()) + (in.backDown ? 1 : 0) - 1;
    out_.flush();
}
