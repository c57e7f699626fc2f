#pragma once
#include "platform/backend/Backend.h"

struct SDL_Surface;

namespace eng {

// No window and no sound device: frames are drawn into an off-screen surface, when asked, so that
// screenshots work; links are written to the log instead of being opened.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int width, int height, bool drawEveryFrame);
    ~HeadlessBackend() override;
    void PollEvents(InputFrame&) override {}
    SDL_Renderer* Renderer() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Present() override {}
    void OpenURL(const std::string& url) override;
    bool DrawsEveryFrame() const override { return drawEveryFrame_; }
    bool Headless() const override { return true; }

private:
    int width_, height_;
    bool drawEveryFrame_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
