#pragma once
#include <string>
#include <unordered_map>

#include "platform/runtime/Assets.h"

namespace eng {

class AudioSystem;

// Spoken prompts, one at a time over the other sounds. A new prompt replaces the one speaking or waiting; the
// sources marked to duck under a voice (the music) dip while it speaks and come back after; a prompt waits
// while the game holds it (a pause, an ad on top) and is cut off when a hold or a cover comes; a scene load
// drops what belonged to the screen before it. A headless run logs each prompt it starts as "voice: NAME".
class VoiceChannel {
public:
    VoiceChannel(AudioSystem& audio, bool logPrompts) : audio_(audio), log_(logPrompts) {}
    // The "voice" setting: off, nothing is said.
    bool enabled = true;
    // The game's rule, true while nothing may speak; asked only while a prompt speaks or waits.
    bool (*held)() = nullptr;
    // Asks for a prompt: it starts in the next frame that holds nothing, in place of any other.
    void Say(const std::string& name, const AudioClipPtr& clip);
    // The prompt speaking and the one waiting both go (a scene load, a setting turned off).
    void Hush();
    const std::string& Speaking() const { return speakingName_; }  // empty when silent
    // Real time at which a prompt of that name last started; far in the past when never.
    double StartedAt(const std::string& name) const;
    // Once a frame, a cover up or not: ends a prompt that is over or held, starts the waiting one, moves the dip.
    void Poll(bool covered);
    // The volume factor of the sources that duck: 1 with no voice, down to kDipTo under one.
    float Dip() const { return dip_; }
    static constexpr float kDipTo = 0.3f;
    static constexpr double kDipDown = 0.12, kDipUp = 0.5;  // seconds the dip takes to go down, to come back

private:
    void StopSpeaking();
    void ApplyDip() const;
    void AskFrameAt(double realTime) const;
    AudioSystem& audio_;
    bool log_;
    std::string waitingName_, speakingName_;
    AudioClipPtr waiting_;
    int channel_ = -1;
    double endsAt_ = 0, lastPoll_ = 0;
    float dip_ = 1;
    std::unordered_map<std::string, double> started_;
};

}  // namespace eng
