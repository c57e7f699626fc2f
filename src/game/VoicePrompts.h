#pragma once
#include <string>

// What the game says, and when. Each prompt is sounds/voice/NAME.ogg, rendered at build time from the words in
// assets/src/voice/prompts.txt; the speaking itself (one at a time, the music's dip, the holds) is the engine's
// voice channel. Every prompt waits for a frame in which nothing holds the game: a game's first words come
// when its how-to-play card is tapped away, not over it.
class VoicePrompts {
public:
    VoicePrompts() = delete;

    // Seconds of real time before a wrong pop names the target again; a naming of any kind counts.
    static constexpr double kWrongPopRepeat = 4;

    // A regular or endless game starts (the controller's Start): an invitation to pop.
    static void GameStarted();
    // A challenge target was picked, at the start or after a right pop: its colour and picture, said.
    static void TargetChanged(const std::string& balloonName);
    // A balloon that is not the target was popped: the target again, at most once every kWrongPopRepeat s.
    static void WrongPop(const std::string& balloonName);
    // The game-over board comes up: a cheer, a bigger one when the game beat the best score it started with.
    static void GameOver(bool bestBeaten);
    // A parental gate opens: this part is for a grown-up.
    static void GateOpened();

    // True while nothing may speak: an ad on top, the game paused or held under its how-to-play card. A
    // parental gate speaks over the game that its entry point paused.
    static bool Held();

private:
    static void Say(const std::string& name);
};
