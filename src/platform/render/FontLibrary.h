#pragma once
#include <SDL_ttf.h>

namespace eng {

// The text library's calls, reached through the library loaded at run time rather than linked: linked, it and
// the dozen libraries its shaping brings are bound before main runs and sit in the scope that every symbol of
// the GL driver is looked up through while the window's renderer starts. No first frame of the game draws a
// text, so a windowed start loads it in the background once that frame is out; a text asked for earlier waits
// for it. A headless run loads it on its first text.
struct FontLibrary {
    int (*Init)();
    void (*Quit)();
    TTF_Font* (*OpenFont)(const char* file, int pixelSize);
    void (*CloseFont)(TTF_Font* font);
    SDL_Surface* (*RenderUTF8_Blended_Wrapped)(TTF_Font* font, const char* text, SDL_Color color, Uint32 wrapWidth);

    // From now on the first text waits for LoadInBackground (or begins the load itself) instead of loading it
    // on its own.
    static void Defer();
    // Starts loading the library on a worker thread, once; later calls do nothing.
    static void LoadInBackground();
    // True when Get would not wait.
    static bool Ready();
    // The library, loaded now unless a background load is under way, which it waits for; null (and so no text
    // is drawn) when it is not installed.
    static const FontLibrary* Get();
};

}  // namespace eng
