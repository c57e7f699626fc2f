/*
 * Plays clips for a game object and tracks each sound as a voice with its channel, end time and
 * volume scale. Play and PlayOneShot hand the clip to the audio system and append a voice;
 * IsPlaying and SetVolume first drop the voices whose time is up. Playing is thus judged by the
 * audio system's clock rather than by the mixer, so a voice with channel -1 still counts until its
 * end.
 */
#include "platform/services/AudioSource.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/VoiceChannel.h"

namespace eng {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("duckUnderVoice", &AudioSource::duckUnderVoice)
        .State("isPlaying", [](const AudioSource& s) { return Json(s.IsPlaying()); });
}

void AudioSource::Awake() {
    voices_.reserve(8);  // one-shots that overlap need no allocation when they come
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDestroy() {
    for (auto& v : voices_) Engine::Instance().GetAudio().Stop(v.channel);
    voices_.clear();
}

// Const because IsPlaying calls it, hence the mutable voices_. The end itself counts as over: a
// 2-second clip started at 10 is dropped once now reaches 12.
void AudioSource::Prune() const {
    double now = Engine::Instance().GetAudio().now;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.endsAt <= now; }),
                  voices_.end());
}

float AudioSource::Heard(float scale) const {
    return volume * scale * (duckUnderVoice ? Engine::Instance().GetVoice().Dip() : 1.0f);
}

void AudioSource::Play() {
    if (!clip) return;
    // Ends overlapping one-shots too, as they share voices_ with the main sound.
    Stop();
    auto& audio = Engine::Instance().GetAudio();
    int ch = audio.Play(*clip, Heard(1), loop);
    // A loop gets an end time the clock never reaches, so Prune keeps it until it is stopped.
    voices_.push_back({ch, loop ? 1e300 : audio.now + clip->length, 1});
    if (!loop) Engine::Instance().RequestFrameAt(audio.now + clip->length);  // is-playing ends then, on time
}

void AudioSource::Stop() {
    for (auto& v : voices_) Engine::Instance().GetAudio().Stop(v.channel);
    voices_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    auto& audio = Engine::Instance().GetAudio();
    Prune();
    int ch = audio.Play(*c, Heard(volumeScale));
    voices_.push_back({ch, audio.now + c->length, volumeScale});
    Engine::Instance().RequestFrameAt(audio.now + c->length);
}

bool AudioSource::IsPlaying() const {
    Prune();
    return !voices_.empty();
}

void AudioSource::SetVolume(float v) {
    volume = v;
    // A finished voice's channel may already carry another sound, whose volume must not change.
    Prune();
    for (auto& voice : voices_) Engine::Instance().GetAudio().SetVolume(voice.channel, Heard(voice.scale));
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& c, const Vec3&, float vol) {
    if (!c) return;
    // A 2D game hears every point alike: the sound plays at full pan on a free channel.
    Engine::Instance().GetAudio().Play(*c, vol);
}

}  // namespace eng
