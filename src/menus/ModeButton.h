#pragma once
#include <string>
#include <variant>

#include "platform/runtime/Assets.h"

// What the mode buttons of the selection scene do when pressed. Each button class keeps its own editor
// data and hands it here; the three kinds differ only in their guards, the flags they write and the load.
class ModeButton {
public:
    ModeButton() = delete;

    // The mode a button chooses, written to all three mode flags so no earlier choice lingers.
    struct Mode {
        bool challenge = false;
        bool endless = false;
    };
    // A scene by build index or by name.
    using Scene = std::variant<int, std::string>;

    // Easy, medium, endless: the click sounds before the game-state guard.
    static void PressSoundFirst(const eng::AudioClipPtr& buttonSound, float speed, float interval, Mode mode);
    // High, challenge, alphabets: both guards first, so a refused press stays silent.
    static void PressGuarded(const eng::AudioClipPtr& buttonSound, float speed, float interval, Mode mode,
                             const Scene& scene);
    // The plain mode buttons: a game with whatever the shared flags hold, no guard, no sound.
    static void PressPlain();

private:
    static void Choose(float speed, float interval, Mode mode);
};
