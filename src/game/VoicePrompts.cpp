/*
 * Turns game events into prompt names and sends them through Say, which loads the clip and hands
 * it to the engine's voice channel. Control also runs the other way: Say leaves Held with the
 * channel as its test for holding speech back.
 */
#include "game/VoicePrompts.h"

#include "game/BalloonSpawner.h"
#include "platform/render/AssetStore.h"
#include "platform/runtime/Engine.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/VoiceChannel.h"

namespace {

std::string TargetPrompt(const std::string& balloonName) {
    return "target-" + balloonName;
}

}  // namespace

void VoicePrompts::Say(const std::string& name) {
    if (!eng::Engine::Exists()) return;
    auto& e = eng::Engine::Instance();
    eng::VoiceChannel& voice = e.GetVoice();
    if (!voice.enabled) return;  // not even the file is read
    // Set before the prompt is handed over, so that the first one is already subject to the hold.
    voice.held = &VoicePrompts::Held;
    voice.Say(name, e.GetAssets().LoadClip("sounds/voice/" + name + ".ogg"));
}

void VoicePrompts::GameStarted() {
    Say("play");
}

void VoicePrompts::TargetChanged(const std::string& balloonName) {
    Say(TargetPrompt(balloonName));
}

void VoicePrompts::WrongPop(const std::string& balloonName) {
    if (!eng::Engine::Exists()) return;
    auto& e = eng::Engine::Instance();
    const std::string name = TargetPrompt(balloonName);
    // A target named at 10.0 s is not repeated at 13.9 s, but is at 14.0 s.
    if (e.GetAudio().now - e.GetVoice().StartedAt(name) < kWrongPopRepeat) return;
    Say(name);
}

void VoicePrompts::GameOver(bool bestBeaten) {
    Say(bestBeaten ? "best" : "cheer");
}

void VoicePrompts::GateOpened() {
    Say("gate");
}

bool VoicePrompts::Held() {
    auto& e = eng::Engine::Instance();
    bool gate = false;
    // A gate does not end the search: an ad later in the list must still win.
    for (const std::string& scene : e.LoadedSceneNames()) {
        if (scene == "TaviAdsConfirm" || scene == "TaviFullScreenAd") return true;
        gate = gate || scene == "ParentalLock";
    }
    if (gate) return false;
    return BalloonSpawner::currentState == GameStates::Paused || e.FindWithTag("HTP");
}
