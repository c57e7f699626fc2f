#pragma once
#include <SDL_mixer.h>

namespace eng {

// The sound mixer's calls, reached through the library loaded at run time rather than linked: linked, it and the
// forty libraries its decoders bring are bound before main runs, which a windowed start feels before its first
// frame. The sound worker loads it while it opens the device; a headless run never does.
struct MixerLibrary {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunksize);
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
    int (*AllocateChannels)(int count);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freesrc);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
    int (*Volume)(int channel, int volume);
    int (*HaltChannel)(int channel);
    void (*Pause)(int channel);
    void (*Resume)(int channel);
    void (*CloseAudio)();

    // The library, loaded on the first call (thread-safe); null when it is not installed.
    static const MixerLibrary* Get();
};

}  // namespace eng
