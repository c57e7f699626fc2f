/*
 * Looks up the mixer's functions by name in a shared library and hands out one table of them for
 * the whole process, or null.
 */
#include "platform/services/MixerLibrary.h"

#include "platform/services/RuntimeLibrary.h"

namespace eng {

const MixerLibrary* MixerLibrary::Get() {
    // Runs once; a failure is remembered too, so later calls return null without trying again.
    static const MixerLibrary* loaded = []() -> const MixerLibrary* {
        void* lib = OpenLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
        if (!lib) return nullptr;
        static MixerLibrary api;
        // The first missing function ends the chain, and the half-filled table is then not handed
        // out.
        bool ok = Bind(lib, api.OpenAudio, "Mix_OpenAudio") && Bind(lib, api.QuerySpec, "Mix_QuerySpec") &&
                  Bind(lib, api.AllocateChannels, "Mix_AllocateChannels") &&
                  Bind(lib, api.LoadWAV_RW, "Mix_LoadWAV_RW") && Bind(lib, api.FreeChunk, "Mix_FreeChunk") &&
                  Bind(lib, api.PlayChannelTimed, "Mix_PlayChannelTimed") && Bind(lib, api.Volume, "Mix_Volume") &&
                  Bind(lib, api.HaltChannel, "Mix_HaltChannel") && Bind(lib, api.Pause, "Mix_Pause") &&
                  Bind(lib, api.Resume, "Mix_Resume") && Bind(lib, api.CloseAudio, "Mix_CloseAudio");
        return ok ? &api : nullptr;
    }();
    return loaded;
}

}  // namespace eng
