#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Assets.h"

namespace eng {

struct MixerLibrary;

// The sound device through SDL2_mixer. With no device every play is silent, and says so once in the log.
// A windowed game opens the device and decodes its sounds on a worker thread, so that neither holds up the
// first frame: a sound asked for before its decode is done starts when it is, unless it would come too late
// to belong to what asked for it (a tap's pop), and then it is left out.
class AudioSystem {
public:
    explicit AudioSystem(bool tryDevice);
    ~AudioSystem();
    // A windowed start: from now on the worker loads the mixer and opens the device only once AllowDevice says
    // the first frame is out. Loaded beside the first draw, the mixer (and the forty libraries its decoders
    // bring) holds the loader's lock that the GL driver's first calls wait for.
    static void DeferDevice();
    static void AllowDevice();
    bool HasDevice() const { return state_ == kOpen; }
    AudioClipPtr Load(const std::string& path);
    int Play(const AudioClip& clip, float volume, bool loop = false);  // channel, or -1 when silent
    void SetVolume(int channel, float volume);
    void Stop(int channel);
    // Holds every playing sound where it is (the window went away) or lets them go on.
    void PauseAll(bool paused);
    // Once a frame, on the main thread: logs what the worker found, starts the sounds whose decode came in.
    void Poll();
    // Real time that the engine counts is-playing against.
    double now = 0;
    // Every play asked for, heard or silent, so that tests can tell a sound was played without a device.
    int playRequests = 0;
    std::string lastPlayed;  // path of the clip of the last request
    // With no device, what a listener would hear now: each play at its volume until it ends or is stopped.
    struct Heard {
        int id;
        std::string path;
        float volume;
        double endsAt;  // real time; never for a loop
    };
    const std::vector<Heard>& Sounding();

private:
    enum State { kOpening, kOpen, kClosed };
    // A play asked for before its clip was decoded; its id stands in for the channel until it starts.
    struct Waiting {
        int id;
        std::weak_ptr<const AudioClip> clip;
        float volume;
        bool loop;
        double askedAt;
        int channel = -1;
    };
    static constexpr int kFirstWaitingId = 1 << 20;  // far above any mixer channel
    static constexpr int kFirstHeardId = 1 << 28;    // and above any waiting id
    std::vector<Heard> heard_;
    int nextHeardId_ = kFirstHeardId;
    Heard* FindHeard(int id);
    void Work();
    bool OpenDevice();  // on the worker (the main thread in a browser); false when there is none
    int Start(Mix_Chunk* chunk, float volume, bool loop);
    Waiting* FindWaiting(int id);
    std::atomic<int> state_{kClosed};
    int freq_ = 44100, channels_ = 2, bytesPerSample_ = 2;
    const MixerLibrary* mix_ = nullptr;  // set by the worker before the state says open
    bool paused_ = false, pauseApplied_ = false;
    std::vector<Waiting> waiting_;
    int nextWaitingId_ = kFirstWaitingId;
    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<AudioClipPtr> toDecode_;
    std::vector<std::string> messages_;  // to log on the main thread (the log is not for two threads)
    bool stopping_ = false;
    bool leaving_ = false;  // stopping_, as the wait for AllowDevice sees it (under its own lock)
    std::thread worker_;
};

}  // namespace eng
