#pragma once
#include <optional>
#include <string>
#include <utility>

// Where the gate's close button leads.
enum class GateBack {
    ScreenUnder,  // the screen under the gate starts again
    HomeOrGame,   // "Main" when a game lies under the gate, else the title screen "Home"
};

// What one press on an entry point asks of the parental gate. The entry point fills it and hands it to
// GateScreens::OpenGate; the gate that shows for it keeps its own copy and reads nothing else to decide where
// a right answer or the close button leads.
struct GateRequest {
    // Which kind of entry point asked: "AdCarousel" (the cross-promotion tile) or "None" (any other).
    std::string origin;
    // Where a right answer leads; none follows the link of the gate shown before (at first an empty one).
    std::optional<std::string> link;
    // A gate that no entry point asked for leaves for "Main" or "Home", as the carousel's does.
    GateBack back = GateBack::HomeOrGame;
    // A game being played pauses under the gate.
    bool pauseGame = false;

    // From the cross-promotion tile: the game under the gate pauses, and closing leads to "Main" or "Home".
    static GateRequest FromCarousel(std::optional<std::string> link) {
        return {"AdCarousel", std::move(link), GateBack::HomeOrGame, true};
    }
    // From any other entry point: closing starts the screen under the gate again.
    static GateRequest ToLink(std::optional<std::string> link, bool pauseGame) {
        return {"None", std::move(link), GateBack::ScreenUnder, pauseGame};
    }
};
