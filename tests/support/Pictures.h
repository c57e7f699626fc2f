#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A picture of that size in one colour, encoded as PNG (or JPEG), as the bytes a server would send.
inline std::string EncodedPicture(int w, int h, bool jpeg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 160, 220, 255));
    char name[] = "/tmp/skypop-picture-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    if (jpeg)
        IMG_SaveJPG(s, name, 90);
    else
        IMG_SavePNG(s, name);
    SDL_FreeSurface(s);
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::remove(name);
    return bytes.str();
}
