#pragma once

// The difficulty that the mode buttons choose and the ramp lowers; read by every new balloon and game.
class SetDifficulty {
public:
    SetDifficulty() = delete;
    static inline float speed = 0.5f;     // seconds of one hop; smaller is faster
    static inline float interval = 1.0f;  // seconds between two spawns at game start
};
