#pragma once
#include <string>

#include "platform/render/Assets.h"

namespace eng {

// The sound device through SDL2_mixer. With no device every play is silent, and says so once in the log.
class AudioSystem {
public:
    explicit AudioSystem(bool tryDevice);
    ~AudioSystem();
    bool HasDevice() const { return open_; }
    AudioClipPtr Load(const std::string& path);
    int Play(const AudioClip& clip, float volume, bool loop = false);  // channel, or -1 when silent
    void SetVolume(int channel, float volume);
    void Stop(int channel);
    // Holds every playing sound where it is (the window went away) or lets them go on.
    void PauseAll(bool paused);
    // Real time that the engine counts is-playing against.
    double now = 0;
    // Every play asked for, heard or silent, so that tests can tell a sound was played without a device.
    int playRequests = 0;
    std::string lastPlayed;  // path of the clip of the last request

private:
    bool open_ = false;
    int freq_ = 44100, channels_ = 2, bytesPerSample_ = 2;
};

}  // namespace eng
