#pragma once
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// Plays clips on its object. Is-playing follows the clip's length, so it holds with no sound device too.
class AudioSource : public Component {
    SKY_COMPONENT(AudioSource)
    // -- editor fields (in registry order) --
    AudioClipPtr clip;
    float volume = 1;
    bool playOnAwake = false;
    bool loop = false;
    bool duckUnderVoice = false;  // the music: dips while a voice prompt speaks (platform/services/VoiceChannel)

    // -- state --
private:
    struct Voice {
        int channel;
        double endsAt;
        float scale;
    };
    mutable std::vector<Voice> voices_;

public:
    static void Describe(TypeBuilder<AudioSource>& t);

    void Awake() override;
    void OnDestroy() override;
    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    bool IsPlaying() const;
    // Sets the volume and applies it, with the voice's dip where the source ducks, to what plays now.
    void SetVolume(float v);
    // Plays a clip once at a world point, on a source of its own.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vec3& point, float volume = 1);

private:
    void Prune() const;
    float Heard(float scale) const;  // what a play at that scale sounds at now
};

}  // namespace eng
