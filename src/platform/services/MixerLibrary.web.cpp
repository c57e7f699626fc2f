#include "platform/services/MixerLibrary.h"

// The browser build links the mixer into the page.
namespace eng {

const MixerLibrary* MixerLibrary::Get() {
    static const MixerLibrary api{Mix_OpenAudio, Mix_QuerySpec,        Mix_AllocateChannels, Mix_LoadWAV_RW,
                                  Mix_FreeChunk, Mix_PlayChannelTimed, Mix_Volume,           Mix_HaltChannel,
                                  Mix_Pause,     Mix_Resume,           Mix_CloseAudio};
    return &api;
}

}  // namespace eng
