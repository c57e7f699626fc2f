#include "platform/services/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "platform/runtime/Log.h"
#include "platform/services/MixerLibrary.h"

namespace eng {

AudioClip::~AudioClip() {
    if (Mix_Chunk* c = chunk.load()) MixerLibrary::Get()->FreeChunk(c);  // a decoded chunk: the mixer is loaded
}

namespace {

// The seconds of a PCM wave file from its header, without decoding it; -1 when it is none.
double PcmWavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    auto u32 = [](const unsigned char* b) {
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    };
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
        return -1;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(12);
    double bytesPerSecond = 0;
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char c[8];
        if (!in.read(reinterpret_cast<char*>(c), 8)) return -1;
        std::string id(reinterpret_cast<char*>(c), 4);
        uint32_t len = u32(c + 4);
        std::streamoff body = in.tellg();
        if (id == "fmt ") {
            unsigned char f[16];
            if (len < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return -1;
            int tag = f[0] | f[1] << 8, channels = f[2] | f[3] << 8, bits = f[14] | f[15] << 8;
            // Plain or float samples only; anything compressed is measured by decoding it.
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return -1;
            bytesPerSecond = static_cast<double>(u32(f + 4)) * channels * (bits / 8);
        } else if (id == "data") {
            if (!(bytesPerSecond > 0)) return -1;
            double bytes = static_cast<double>(std::min<std::streamoff>(len, size - body));
            return bytes / bytesPerSecond;
        }
        in.seekg(body + len + (len & 1));
    }
    return -1;
}

// The seconds of an Ogg Vorbis file from its first and last pages, without decoding it; -1 when it is none.
double OggVorbisLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[27 + 255 + 16];
    if (!in.read(reinterpret_cast<char*>(head), 27) || std::string(reinterpret_cast<char*>(head), 4) != "OggS")
        return -1;
    const int segments = head[26];
    // The first packet is the identification header: type 1, "vorbis", version, channels, then the rate.
    if (!in.read(reinterpret_cast<char*>(head) + 27, segments + 16)) return -1;
    const unsigned char* id = head + 27 + segments;
    if (id[0] != 1 || std::string(reinterpret_cast<const char*>(id) + 1, 6) != "vorbis") return -1;
    const double rate =
        static_cast<double>(uint32_t(id[12]) | uint32_t(id[13]) << 8 | uint32_t(id[14]) << 16 | uint32_t(id[15]) << 24);
    if (!(rate > 0)) return -1;
    // The last page's granule position counts the samples of the whole stream. A page is at most 65307 bytes.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - 65536);
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return -1;
    constexpr size_t none = std::string::npos;
    for (size_t at = tail.rfind("OggS"); at != none; at = at ? tail.rfind("OggS", at - 1) : none) {
        // A page cut off before its granule: the one before tells. A page is of version 0: four bytes of audio
        // that happen to read "OggS" are no page.
        if (at + 14 > tail.size() || tail[at + 4] != 0) continue;
        uint64_t granule = 0;
        for (size_t i = 8; i-- > 0;) granule = granule << 8 | static_cast<unsigned char>(tail[at + 6 + i]);
        if (granule != ~uint64_t(0)) return static_cast<double>(granule) / rate;  // all ones: no packet ends here
    }
    return -1;
}

double DecodedWavLength(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return -1;
    int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    SDL_FreeWAV(buf);
    return static_cast<double>(len) / (static_cast<double>(spec.freq) * spec.channels * bytes);
}

// The wait of a deferred device for the first frame.
std::mutex gDeviceMutex;
std::condition_variable gDeviceAllowed;
bool gDeviceDeferred = false, gDeviceAllowedYet = false;

}  // namespace

void AudioSystem::DeferDevice() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gDeviceDeferred = true;
}

void AudioSystem::AllowDevice() {
    {
        std::lock_guard<std::mutex> lock(gDeviceMutex);
        gDeviceAllowedYet = true;
    }
    gDeviceAllowed.notify_all();
}

AudioSystem::AudioSystem(bool tryDevice) {
    if (!tryDevice) {
        Debug::Log("no sound device: the game plays silently");
        return;
    }
    state_ = kOpening;
#ifdef __EMSCRIPTEN__
    // A page without cross-origin isolation has no threads: the device opens now (the browser holds its sound
    // until the first tap), and each sound decodes as it loads.
    OpenDevice();
#else
    worker_ = std::thread([this] { Work(); });
#endif
}

void AudioSystem::Work() {
    // Opening the device, and letting the audio subsystem go again when none opens (it waits for its device
    // watcher to end), take long enough to be felt before a first frame: they happen here instead.
    {
        std::unique_lock<std::mutex> lock(gDeviceMutex);
        gDeviceAllowed.wait(lock, [&] { return leaving_ || !gDeviceDeferred || gDeviceAllowedYet; });
        if (leaving_) {
            state_ = kClosed;
            return;
        }
    }
    if (!OpenDevice()) return;
    const MixerLibrary* mix = mix_;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !toDecode_.empty(); });
        if (stopping_) return;
        AudioClipPtr clip = std::move(toDecode_.front());
        toDecode_.pop_front();
        lock.unlock();
        Mix_Chunk* chunk = mix->LoadWAV_RW(SDL_RWFromFile(clip->file.c_str(), "rb"), 1);
        lock.lock();
        if (chunk)
            clip->chunk = chunk;
        else
            messages_.push_back("missing or unreadable sound " + clip->file + ": it stays silent");
    }
}

bool AudioSystem::OpenDevice() {
    const MixerLibrary* mix = MixerLibrary::Get();
    if (!mix) SDL_SetError("the sound mixer library is not installed");
    bool subsystem = mix && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem && mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        mix_ = mix;
        Uint16 format = 0;
        mix->QuerySpec(&freq_, &format, &channels_);
        bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
        mix->AllocateChannels(32);
        state_ = kOpen;
    } else {
        std::string why = SDL_GetError();
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back("no sound device: the game plays silently (" + why + ")");
        toDecode_.clear();
        state_ = kClosed;
        return false;
    }
    return true;
}

AudioSystem::~AudioSystem() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            toDecode_.clear();
        }
        {
            std::lock_guard<std::mutex> lock(gDeviceMutex);
            leaving_ = true;
        }
        gDeviceAllowed.notify_all();
        wake_.notify_one();
        worker_.join();
    }
    if (state_ == kOpen) {
        mix_->HaltChannel(-1);
        mix_->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

AudioClipPtr AudioSystem::Load(const std::string& path) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->file = path;
    clip->length = PcmWavLength(path);
    if (clip->length < 0) clip->length = OggVorbisLength(path);
    if (clip->length < 0) clip->length = DecodedWavLength(path);
    if (clip->length < 0) {
        Debug::LogOnce("missing or unreadable sound " + path + ": it stays silent");
        clip->length = 0;
        return clip;
    }
#ifdef __EMSCRIPTEN__
    if (state_ == kOpen) {
        if (Mix_Chunk* chunk = mix_->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1))
            clip->chunk = chunk;
        else
            Debug::LogOnce("missing or unreadable sound " + path + ": it stays silent");
    }
    return clip;
#endif
    if (state_ != kClosed) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            toDecode_.push_back(clip);
        }
        wake_.notify_one();
    }
    return clip;
}

int AudioSystem::Start(Mix_Chunk* chunk, float volume, bool loop) {
    int ch = mix_->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (ch >= 0) mix_->Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return ch;
}

int AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    ++playRequests;
    lastPlayed = clip.path;
    if (clip.length <= 0) return -1;
    if (state_ == kClosed) {
        Sounding();  // drops what has ended, so that the list stays as short as what plays
        heard_.push_back({nextHeardId_++, clip.path, volume, loop ? 1e300 : now + clip.length});
        if (nextHeardId_ == INT32_MAX) nextHeardId_ = kFirstHeardId;
        return heard_.back().id;
    }
    Mix_Chunk* chunk = clip.chunk.load();
    if (state_ == kOpen && chunk) return Start(chunk, volume, loop);
    auto self = clip.weak_from_this();
    if (self.expired()) return -1;
    waiting_.push_back({nextWaitingId_++, self, volume, loop, now});
    return waiting_.back().id;
}

void AudioSystem::Poll() {
    std::vector<std::string> said;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        said.swap(messages_);
    }
    for (auto& m : said) Debug::LogOnce(m);
    if (state_ == kOpening) return;
    if (state_ == kClosed) {
        waiting_.clear();
        return;
    }
    if (paused_ != pauseApplied_) PauseAll(paused_);
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [&](Waiting& w) {
                                      auto clip = w.clip.lock();
                                      if (!clip) return true;
                                      double late = now - w.askedAt;
                                      // Started: kept while it plays, for its stop or fade by id.
                                      if (w.channel >= 0) return !w.loop && late > clip->length + 1;
                                      // A short sound that comes much later than its tap belongs to nothing.
                                      if (!w.loop && late > std::max(0.25, clip->length / 4)) return true;
                                      Mix_Chunk* chunk = clip->chunk.load();
                                      if (!chunk) return false;
                                      w.channel = Start(chunk, w.volume, w.loop);
                                      return w.channel < 0;
                                  }),
                   waiting_.end());
}

const std::vector<AudioSystem::Heard>& AudioSystem::Sounding() {
    heard_.erase(std::remove_if(heard_.begin(), heard_.end(), [&](const Heard& h) { return h.endsAt <= now; }),
                 heard_.end());
    return heard_;
}

AudioSystem::Heard* AudioSystem::FindHeard(int id) {
    for (auto& h : heard_)
        if (h.id == id) return &h;
    return nullptr;
}

AudioSystem::Waiting* AudioSystem::FindWaiting(int id) {
    for (auto& w : waiting_)
        if (w.id == id) return &w;
    return nullptr;
}

void AudioSystem::SetVolume(int channel, float volume) {
    if (channel >= kFirstHeardId) {
        if (Heard* h = FindHeard(channel)) h->volume = volume;
        return;
    }
    if (channel >= kFirstWaitingId) {
        Waiting* w = FindWaiting(channel);
        if (!w) return;
        w->volume = volume;
        channel = w->channel;
    }
    if (state_ == kOpen && channel >= 0)
        mix_->Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioSystem::PauseAll(bool paused) {
    paused_ = paused;
    if (state_ != kOpen) return;
    pauseApplied_ = paused;
    if (paused)
        mix_->Pause(-1);
    else
        mix_->Resume(-1);
}

void AudioSystem::Stop(int channel) {
    if (channel >= kFirstHeardId) {
        if (Heard* h = FindHeard(channel)) heard_.erase(heard_.begin() + (h - heard_.data()));
        return;
    }
    if (channel >= kFirstWaitingId) {
        Waiting* w = FindWaiting(channel);
        if (!w) return;
        channel = w->channel;
        waiting_.erase(waiting_.begin() + (w - waiting_.data()));
    }
    if (state_ == kOpen && channel >= 0) mix_->HaltChannel(channel);
}

}  // namespace eng
