#include "platform/services/VoiceChannel.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/AudioSource.h"
#include "platform/services/AudioSystem.h"

namespace eng {

void VoiceChannel::Say(const std::string& name, const AudioClipPtr& clip) {
    // A prompt whose file is missing stays unsaid (its load said so once) rather than cutting off another.
    if (!enabled || !clip || clip->length <= 0) return;
    waiting_ = clip;
    waitingName_ = name;
    AskFrameAt(audio_.now);  // on a still screen too the next frame comes at once and starts it
}

// A frame by then, for the start and end of a prompt and the dip's every step: on a still screen frames come
// only when asked for.
void VoiceChannel::AskFrameAt(double realTime) const {
    if (Engine::Exists()) Engine::Instance().RequestFrameAt(realTime);
}

void VoiceChannel::Hush() {
    waiting_.reset();
    waitingName_.clear();
    StopSpeaking();
}

double VoiceChannel::StartedAt(const std::string& name) const {
    auto it = started_.find(name);
    return it == started_.end() ? -1e300 : it->second;
}

void VoiceChannel::StopSpeaking() {
    if (speakingName_.empty()) return;
    audio_.Stop(channel_);
    channel_ = -1;
    speakingName_.clear();
}

void VoiceChannel::Poll(bool covered) {
    const double now = audio_.now;
    const double dt = std::max(0.0, now - lastPoll_);
    lastPoll_ = now;
    if (waiting_ || !speakingName_.empty()) {
        const bool hold = covered || !enabled || (held && held());
        if (!speakingName_.empty() && (hold || now >= endsAt_)) StopSpeaking();
        if (waiting_ && !hold) {
            StopSpeaking();
            channel_ = audio_.Play(*waiting_, 1);
            endsAt_ = now + waiting_->length;
            speakingName_ = waitingName_;
            started_[speakingName_] = now;
            if (log_) Debug::Log("voice: " + speakingName_);
            waiting_.reset();
            waitingName_.clear();
        }
    }
    if (!speakingName_.empty()) AskFrameAt(endsAt_);
    const float target = speakingName_.empty() ? 1.0f : kDipTo;
    if (dip_ == target) return;
    const float step = static_cast<float>(dt / (target < dip_ ? kDipDown : kDipUp)) * (1 - kDipTo);
    dip_ = target < dip_ ? std::max(target, dip_ - step) : std::min(target, dip_ + step);
    ApplyDip();
    if (dip_ != target) AskFrameAt(now);
}

void VoiceChannel::ApplyDip() const {
    if (!Engine::Exists()) return;
    for (AudioSource* source : Engine::Instance().FindObjectsOfType<AudioSource>())
        if (source->duckUnderVoice) source->SetVolume(source->volume);
}

}  // namespace eng
