#pragma once
#include <memory>
#include <string>

#include "platform/backend/Backend.h"

struct SDL_Window;

namespace eng {

// A window with an accelerated, vsynced renderer; mouse, touch fingers and the back key (escape).
class SdlBackend : public Backend {
public:
    // Null, with the reason in error, when there is no display. With fitDisplay a window that is too big
    // for the display is made smaller, keeping its shape (the game's upright shape by default).
    static std::unique_ptr<SdlBackend> Create(int width, int height, bool fitDisplay, std::string& error);
    ~SdlBackend() override;
    void PollEvents(InputFrame& frame) override;
    SDL_Renderer* Renderer() override { return renderer_; }
    int Width() const override;
    int Height() const override;
    void Present() override;
    void OpenURL(const std::string& url) override;
    bool DrawsEveryFrame() const override { return true; }
    bool Headless() const override { return false; }
    void WaitForEvent(double seconds) override;
    void Wake() override;

    // F11 and alt+enter: between a window and the whole screen.
    void ToggleFullscreen();
    // The game's icon for the window's title bar and the task bar; without the picture the system's stays.
    void SetIcon(const std::string& pngFile);

private:
    SdlBackend() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool onScreen_ = false;
};

}  // namespace eng
