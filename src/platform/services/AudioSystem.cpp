#include "platform/services/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/runtime/Log.h"

namespace eng {

AudioClip::~AudioClip() {
    if (chunk) Mix_FreeChunk(chunk);
}

AudioSystem::AudioSystem(bool tryDevice) {
    if (tryDevice && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        Uint16 format = 0;
        Mix_QuerySpec(&freq_, &format, &channels_);
        bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
        Mix_AllocateChannels(32);
        open_ = true;
    } else {
        Debug::Log(std::string("no sound device: the game plays silently") +
                   (tryDevice ? std::string(" (") + SDL_GetError() + ")" : ""));
    }
}

AudioSystem::~AudioSystem() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
}

AudioClipPtr AudioSystem::Load(const std::string& path) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    if (open_) {
        clip->chunk = Mix_LoadWAV(path.c_str());
        if (clip->chunk)
            clip->length = static_cast<double>(clip->chunk->alen) /
                           (static_cast<double>(freq_) * channels_ * bytesPerSample_);
    } else {
        // No device: read the file only to learn its length.
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
            int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
            clip->length = static_cast<double>(len) / (static_cast<double>(spec.freq) * spec.channels * bytes);
            SDL_FreeWAV(buf);
        } else {
            clip->length = -1;
        }
    }
    if (clip->length < 0 || (open_ && !clip->chunk)) {
        Debug::LogOnce("missing or unreadable sound " + path + ": it stays silent");
        clip->length = 0;
    }
    return clip;
}

int AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    ++playRequests;
    lastPlayed = clip.path;
    if (!open_ || !clip.chunk) return -1;
    int ch = Mix_PlayChannel(-1, clip.chunk, loop ? -1 : 0);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return ch;
}

void AudioSystem::SetVolume(int channel, float volume) {
    if (open_ && channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioSystem::PauseAll(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void AudioSystem::Stop(int channel) {
    if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

}  // namespace eng
