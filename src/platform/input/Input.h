#pragma once
#include <vector>

#include "platform/runtime/Math.h"

namespace eng {

// One press or release of a pointer: a touch finger, or the mouse (finger -1).
struct PointerEvent {
    long long finger = -1;
    Vec2 viewport{0};  // (0, 0) bottom-left to (1, 1) top-right
    bool down = true;
};

// The platform events of one frame.
struct InputFrame {
    std::vector<PointerEvent> pointers;
    bool backDown = false;    // the back key (escape) went down in this frame
    bool quit = false;        // the window was closed
    bool background = false;  // the app went to the background
    bool resized = false;
    bool redraw = false;  // what the screen showed is gone (the renderer was reset): the next frame draws
    // The window was minimised or hidden / came back. A frame may carry both; they apply in that order.
    bool hidden = false;
    bool shown = false;
    // Empties it for the next frame, keeping the storage of the pointer list.
    void Clear() {
        pointers.clear();
        backDown = quit = background = resized = redraw = hidden = shown = false;
    }
};

}  // namespace eng
