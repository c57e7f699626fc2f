#pragma once
#include <string>

#include "platform/input/Input.h"

struct SDL_Renderer;

namespace eng {

// What the engine needs of the platform: events, a renderer to draw into, the screen size, links.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void PollEvents(InputFrame& frame) = 0;
    virtual SDL_Renderer* Renderer() = 0;  // null: nothing is drawn
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Present() = 0;
    virtual void OpenURL(const std::string& url) = 0;
    // A headless run draws only when a screenshot asks for it.
    virtual bool DrawsEveryFrame() const = 0;
    virtual bool Headless() const = 0;
    // Between two frames when the last one had nothing new to show: returns when a platform event is waiting
    // (left for PollEvents) or after `seconds`, whichever comes first. A backend whose platform calls each frame
    // itself (a browser) or that has no events (headless) returns at once.
    virtual void WaitForEvent(double seconds) { (void)seconds; }
    // Ends a WaitForEvent now; any thread may call it (work finished off the main thread).
    virtual void Wake() {}
};

}  // namespace eng
