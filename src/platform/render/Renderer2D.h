#pragma once

struct SDL_Renderer;

namespace eng {

class Engine;

// Draws a frame: sprites by sorting order and depth through the main camera, then the UI canvases.
class Renderer2D {
public:
    static void Draw(Engine& engine, SDL_Renderer* renderer);
};

}  // namespace eng
