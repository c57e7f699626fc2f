#pragma once
#include <optional>
#include <string>

// The options of the skypop command.
struct CommandLine {
    bool headless = false;
    std::string scene = "Startup";  // the start-up scene goes on to "Home"
    std::string dataDir;
    std::string settings;
    std::optional<unsigned long long> seed;
    float fixedDt = 1.0f / 60.0f;
    std::optional<long long> now;  // seconds since the epoch, from --now (local time)
    std::string script;
    std::string record;
    int width = 540, height = 960;
    bool sizeGiven = false;  // --size was given: the window takes it as it is, not shrunk to fit the display
    bool help = false;

    // Null with error set on a bad option.
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string& error);
    static std::string Usage();
};
