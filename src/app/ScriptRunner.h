#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace eng {
class Engine;
}

// A scripted headless run: one command a line, '#' starts a comment.
class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
        std::string rest;  // everything after the command word (pref-set-string TEXT, file names with spaces)
    };
    // Checks every line before anything runs; on a bad line, error names it and nothing is returned.
    static std::optional<std::vector<Command>> Parse(const std::string& text, std::string& error);
    // Runs the commands; false with error set when a command cannot be carried out. afterFrame, when set,
    // runs after every frame (the input recorder).
    static bool Run(eng::Engine& engine, const std::vector<Command>& commands, float dt, std::string& error,
                    const std::function<void()>& afterFrame = {});
    static const char* Help();
    // Viewport centre of the first (or the nth after it) active, visible object of that name, tag or component
    // type (kind "object", "tag" or "component"): what tap-object, tap-tag and tap-component tap.
    static std::optional<eng::Vec2> Locate(eng::Engine& engine, const std::string& kind, const std::string& what,
                                           int nth = 0);
};
