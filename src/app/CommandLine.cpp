/*
 * Turns the program's arguments into one CommandLine value and builds the usage text, which ends
 * with the script help of ScriptRunner. Parse walks the arguments once from left to right,
 * starting from the defaults of the struct, so an option given twice keeps its last value. The
 * first bad option ends the walk with error set and no value, so a caller gets no half-filled
 * options. A help option only sets a flag: the arguments after it are still checked.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/ScriptRunner.h"

std::string CommandLine::Usage() {
    return std::string(
               "usage: skypop [--headless] [--scene NAME] [--data-dir DIR] [--settings FILE] [--seed N]\n"
               "              [--fixed-dt SECONDS] [--now YYYY-MM-DDTHH:MM:SS] [--script FILE] [--record FILE]\n"
               "              [--size WIDTHxHEIGHT]\n"
               "\n"
               "  --headless         no window and no sound device; fixed frame time; drives scripted runs\n"
               "  --scene NAME       first scene (default Startup, which goes on to Home)\n"
               "  --data-dir DIR     persistent data folder (preferences, downloads)\n"
               "  --settings FILE    settings in place of assets/config/settings.json\n"
               "  --seed N           seed of the random generator, to replay a run\n"
               "  --fixed-dt S       frame time of a headless run (default 1/60 s)\n"
               "  --now TIME         the local date and time the run starts at\n"
               "  --script FILE      commands for a headless run (below); without one it runs one second\n"
               "  --record FILE      writes the player's input as such a script\n"
               "  --size WxH         window or off-screen size in pixels (default 540x960)\n"
               "\n") +
           ScriptRunner::Help();
}

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own index on, so that the value is not read again as an option. It
        // takes the next argument whatever it looks like: "--scene --headless" names a scene
        // "--headless".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--headless")
            c.headless = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--scene" || a == "--data-dir" || a == "--settings" || a == "--script" || a == "--record") {
            auto v = value();
            if (!v) return std::nullopt;
            if (a == "--scene")
                c.scene = *v;
            else if (a == "--data-dir")
                c.dataDir = *v;
            else if (a == "--settings")
                c.settings = *v;
            else if (a == "--script")
                c.script = *v;
            else
                c.record = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            try {
                size_t used = 0;
                c.seed = std::stoull(*v, &used);
                // stoull stops quietly at the first character that is no digit, so "12abc" would
                // pass as 12 without the length check. The throw sends that case to the handler
                // that also catches text without digits and numbers too large.
                if (used != v->size()) throw std::invalid_argument("trailing");
            } catch (const std::exception&) {
                error = "--seed takes a whole number, not " + *v;
                return std::nullopt;
            }
        } else if (a == "--fixed-dt") {
            auto v = value();
            if (!v) return std::nullopt;
            try {
                size_t used = 0;
                c.fixedDt = std::stof(*v, &used);
                // The negated comparison also catches NaN, which is neither above nor below zero.
                // stof reads "inf" as a number, hence the test for a finite value.
                if (used != v->size() || !(c.fixedDt > 0) || !std::isfinite(c.fixedDt)) throw std::invalid_argument("");
            } catch (const std::exception&) {
                error = "--fixed-dt takes a positive number of seconds, not " + *v;
                return std::nullopt;
            }
        } else if (a == "--now") {
            auto v = value();
            if (!v) return std::nullopt;
            std::tm tm{};
            int n = std::sscanf(v->c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
            // The length check refuses trailing text and fields written short:
            // "2024-1-05T10:00:00" fills all six fields but has 18 characters.
            if (n != 6 || v->size() != 19) {
                error = "--now takes YYYY-MM-DDTHH:MM:SS, not " + *v;
                return std::nullopt;
            }
            // A tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
            tm.tm_year -= 1900;
            tm.tm_mon -= 1;
            // A negative value makes mktime work out for itself whether daylight saving applies at
            // that local time.
            tm.tm_isdst = -1;
            std::time_t t = std::mktime(&tm);
            if (t == static_cast<std::time_t>(-1)) {
                error = "--now: not a valid time: " + *v;
                return std::nullopt;
            }
            c.now = static_cast<long long>(t);
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            const char* end = v->data() + v->size();
            auto [px, ex] = std::from_chars(v->data(), end, w);
            // from_chars leaves px at the first character it did not use. For "540x960" that is
            // the "x", and the height is read from the one after it. The comparison with end must
            // come first, because the text may stop after the width.
            bool ok = ex == std::errc() && px != end && *px == 'x';
            if (ok) {
                auto [ph, eh] = std::from_chars(px + 1, end, h);
                // The height has to use up the rest of the text, so "540x960px" is refused.
                ok = eh == std::errc() && ph == end;
            }
            if (!ok || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), not " + *v;
                return std::nullopt;
            }
            c.width = w;
            c.height = h;
            c.sizeGiven = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return c;
}
