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
};

}  // namespace eng
