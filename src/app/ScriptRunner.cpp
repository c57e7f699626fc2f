/*
 * Plays a text script against the engine in two stages. Parse turns the text into commands and
 * checks names, argument counts and numbers against one table; Run then carries them out in order
 * and relies on those checks when it converts arguments. Input is injected first and takes a step
 * of the engine to be handled, so every input command ends with a frame. Objects to tap are looked
 * up at the moment their command runs, through Locate and VisibleCentre. The first failure ends
 * either stage with a message that names the script line.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/host/Dump.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIRect.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Preferences.h"

using eng::Engine;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// What Parse demands of a command's arguments. Besides -1, args can be -2: a key followed by a
// text, at least two words, where the text may hold spaces. The kinds are read only when args is 0
// or more, and then there must be one letter for each argument.
struct Shape {
    int args;           // -1: the rest of the line, at least one word
    const char* kinds;  // per argument: i integer, f number, w word
};

// A name added here needs a branch in Run too: Parse would accept it, and Run passes over a name
// it has no branch for without an error.
const std::map<std::string, Shape> kCommands = {
    {"frames", {1, "i"}},
    {"wait", {1, "f"}},
    {"tap", {2, "ff"}},
    {"press", {2, "ff"}},
    {"release", {2, "ff"}},
    {"tap-object", {-1, ""}},
    {"tap-tag", {-1, ""}},
    {"tap-component", {1, "w"}},
    {"back", {0, ""}},
    {"pref-set-int", {2, "wi"}},
    {"pref-set-string", {-2, ""}},
    {"dump", {-1, ""}},
    {"screenshot", {-1, ""}},
    {"quit", {0, ""}},
    {"window", {1, "w"}},
    {"wait-web", {1, "i"}},
};

// A whole number that fits an int; anything else (ten digits and more, signs alone, trailing text) is not one.
std::optional<int> ToInt(const std::string& s) {
    const char* b = s.data();
    const char* end = s.data() + s.size();
    // from_chars reads a minus sign but no plus, so one leading plus is skipped by hand: "+5"
    // gives 5.
    if (b != end && *b == '+') ++b;
    if (b != s.data() && b != end && *b == '-') return std::nullopt;  // "+-5"
    int v = 0;
    auto [p, ec] = std::from_chars(b, end, v);
    // The three tests catch different texts: a number too large for an int sets ec, "12x" leaves p
    // short of the end, and a lone "+" leaves nothing to read.
    if (ec != std::errc() || p != end || b == end) return std::nullopt;
    return v;
}

// However many frames wait-web is allowed, it gives up after this much real time. It is longer than a request's
// own time limit, so only a request that never ends can reach it.
constexpr auto kWebWaitLimit = std::chrono::seconds(60);

// The longest wait a script may ask for; its frames must fit a count whatever the frame time.
constexpr double kMaxWaitSeconds = 24 * 3600.0;

bool IsNumber(const std::string& s) {
    try {
        size_t used = 0;
        float f = std::stof(s, &used);
        // "1.5x" is read only in part and fails the length test; "nan" and "inf" are read whole
        // and fail the other. Text without a number, or one too large for a float, makes stof
        // throw.
        return used == s.size() && std::isfinite(f);
    } catch (const std::exception&) {
        return false;
    }
}

// The carriage return is stripped as well, so a script with Windows line ends reads the same.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Viewport centre of the object, if it is active and on screen.
std::optional<Vec2> VisibleCentre(Engine& e, GameObject& o) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) return std::nullopt;
    auto* cam = e.MainCamera();
    if (auto* ui = o.GetComponent<eng::UIRect>()) {
        if (!ui->GetCanvas() || !ui->GetCanvas()->IsActiveAndEnabled()) return std::nullopt;
        eng::Rect r = ui->ScreenRect();
        // The rectangle is in pixels, and dividing by the screen size gives the 0..1 coordinates
        // that Inject takes. On a screen 540 wide, x 100 and width 80 give 140 / 540, about 0.26.
        return Vec2((r.x + r.width / 2) / static_cast<float>(e.ScreenWidth()),
                    (r.y + r.height / 2) / static_cast<float>(e.ScreenHeight()));
    }
    // A UI object has been answered by now without a camera; an object in the world needs one to
    // be projected.
    if (!cam) return std::nullopt;
    auto* sr = o.GetComponent<eng::SpriteRenderer>();
    auto* col = o.GetComponent<eng::BoxCollider2D>();
    // A sprite that is not visible rules the object out even if it has a collider. Where both
    // exist, the collider's centre is used.
    if (sr && !sr->IsVisible()) return std::nullopt;
    Vec3 centre;
    if (col)
        centre = col->WorldBounds().Center();
    else if (sr)
        centre = sr->GetBounds().Center();
    else
        return std::nullopt;
    Vec3 v = cam->WorldToViewportPoint(centre);
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return std::nullopt;
    return Vec2(v);
}

}  // namespace

// Goes through the objects in the engine's order. Only visible matches use up nth, because the
// count is not touched when VisibleCentre gives nothing: with nth 1, a hidden namesake is passed
// over and the second visible one is returned. A kind other than the three matches nothing.
std::optional<Vec2> ScriptRunner::Locate(Engine& e, const std::string& kind, const std::string& what, int nth) {
    for (auto& o : e.Objects()) {
        bool match = kind == "object" ? o->name == what
                     : kind == "tag"  ? o->tag == what
                                      : kind == "component" && o->GetComponent(what) != nullptr;
        if (!match) continue;
        if (auto at = VisibleCentre(e, *o); at && nth-- == 0) return at;
    }
    return std::nullopt;
}

const char* ScriptRunner::Help() {
    return "Script commands, one a line ('#' starts a comment):\n"
           "  frames N                 run N frames\n"
           "  wait SECONDS             run frames for that much time\n"
           "  tap X Y                  press, one frame, release, one frame (viewport coordinates 0..1)\n"
           "  press X Y | release X Y  one pointer event, then one frame\n"
           "  tap-object NAME          tap the centre of the first active, visible object of that name\n"
           "  tap-tag TAG              ... of that tag\n"
           "  tap-component TYPE       ... with a component of that type\n"
           "  wait-web FRAMES          run frames until no web request is in flight, nor the unpacking or\n"
           "                           decoding of what one brought: at least one frame, at most FRAMES and\n"
           "                           60 seconds, or the run fails\n"
           "  back                     the back key, then one frame\n"
           "  pref-set-int KEY N       store an integer preference\n"
           "  pref-set-string KEY TEXT store a text preference\n"
           "  dump FILE                write the state as JSON\n"
           "  screenshot FILE          write the frame as drawn, as PNG\n"
           "  window hidden|shown      the window is minimised or hidden / comes back, then one frame\n"
           "  quit                     end the run (as an app quit)\n";
}

// Checks the whole script before a single command runs, so a typing error in the last line shows
// up before any frame has been spent. Blank lines and comments yield no command but still count in
// the line number.
std::optional<std::vector<ScriptRunner::Command>> ScriptRunner::Parse(const std::string& text, std::string& error) {
    std::vector<Command> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // The first '#' cuts the line wherever it stands, so names, file paths and preference
        // texts cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        Command c;
        c.line = lineNo;
        std::istringstream words(line);
        words >> c.name;
        // rest keeps the spaces inside the text, which splitting into args loses: "tap-object Play
        // Button" has the rest "Play  Button" with both spaces, and two args.
        c.rest = Trim(line.substr(c.name.size()));
        for (std::string w; words >> w;) c.args.push_back(w);
        auto it = kCommands.find(c.name);
        // The nullopt turns into Parse's own empty result, so a check can report and leave in one
        // statement. The message quotes the raw line, comment included.
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why + ": " + Trim(raw);
            return std::nullopt;
        };
        if (it == kCommands.end()) return fail("unknown command \"" + c.name + "\"");
        const Shape& s = it->second;
        if (s.args == -1) {
            if (c.rest.empty()) return fail(c.name + " needs an argument");
        } else if (s.args == -2) {
            if (c.args.size() < 2) return fail(c.name + " needs a key and a text");
        } else {
            if (static_cast<int>(c.args.size()) != s.args)
                return fail(c.name + " takes " + std::to_string(s.args) + " argument(s)");
            for (int i = 0; i < s.args; ++i) {
                const std::string& a = c.args[static_cast<size_t>(i)];
                char k = s.kinds[i];
                if (k == 'i' && !ToInt(a))
                    return fail("\"" + a + "\" is not a whole number from " + std::to_string(INT_MIN) + " to " +
                                std::to_string(INT_MAX));
                if (k == 'f' && !IsNumber(a)) return fail("\"" + a + "\" is not a number");
            }
            // ToInt can be dereferenced here and below because the loop above has already refused
            // a word that is not an integer.
            if (c.name == "frames" && *ToInt(c.args[0]) < 0) return fail("frames takes a count of 0 or more");
            if (c.name == "wait-web" && *ToInt(c.args[0]) < 1) return fail("wait-web takes a count of 1 or more");
            if (c.name == "wait" && !(std::stod(c.args[0]) >= 0 && std::stod(c.args[0]) <= kMaxWaitSeconds))
                return fail("wait takes 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + " seconds");
            if (c.name == "window" && c.args[0] != "hidden" && c.args[0] != "shown")
                return fail("window takes hidden or shown");
        }
        out.push_back(c);
    }
    return out;
}

bool ScriptRunner::Run(Engine& e, const std::vector<Command>& commands, float dt, std::string& error,
                       const std::function<void()>& afterFrame) {
    // Each press gets a finger number of its own, which is not used again in the run. held lists
    // the fingers still down, the latest last, and a release lifts that one.
    long long nextFinger = 1000;
    std::vector<long long> held;
    // The longest frame in real time and in the main thread's own processor time, logged at the end: a frame
    // that waits (for a decode, an unpacking, the network) shows there whatever the fixed frame time says. The
    // processor time leaves out the time the thread was not running (a busy machine); the real time does not.
    struct Longest {
        double wall = 0, cpu = 0;
        long long wallAt = 0, cpuAt = 0, frame = 0;
        // Logging from the destructor covers each way out of Run, a failed command included.
        ~Longest() {
            char line[128];
            std::snprintf(line, sizeof line,
                          "longest frame %.1f ms (frame %lld), of processor time %.1f ms (frame %lld)", wall * 1e3,
                          wallAt, cpu * 1e3, cpuAt);
            eng::Debug::Log(line);
        }
    } longest;
    // Processor time of the calling thread alone, in seconds; work done on other threads does not
    // count.
    auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    // The one place where Run steps the engine. The quit request is tested before each step, so a
    // long count ends early once the app wants to quit, and a count of 0 does nothing. afterFrame
    // is called after both clocks have been read, so its cost is not in the longest frame.
    auto frames = [&](long long n) {
        for (long long i = 0; i < n && !e.QuitRequested(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            double c0 = threadSeconds();
            e.Step(dt);
            double cpu = threadSeconds() - c0;
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++longest.frame;
            if (wall > longest.wall) longest.wall = wall, longest.wallAt = longest.frame;
            if (cpu > longest.cpu) longest.cpu = cpu, longest.cpuAt = longest.frame;
            if (afterFrame) afterFrame();
        }
    };
    auto press = [&](Vec2 v) {
        long long f = nextFinger++;
        held.push_back(f);
        e.Inject({f, v, true});
        frames(1);
        return f;
    };
    auto release = [&](Vec2 v, long long finger) {
        e.Inject({finger, v, false});
        frames(1);
    };
    for (const Command& c : commands) {
        // A quit requested by the app during the command before ends the script here, without an
        // error.
        if (e.QuitRequested()) break;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(c.line) + ": " + why;
            return false;
        };
        const auto& a = c.args;
        if (c.name == "frames")
            frames(*ToInt(a[0]));
        else if (c.name == "wait") {
            // A part of a frame counts as a whole one: 1.28 becomes 2. The small amount taken off
            // keeps a quotient that rounding left just above a whole number from costing one frame
            // more, so 60.0000005 still gives 60.
            double n = std::ceil(std::stod(a[0]) / static_cast<double>(dt) - 1e-6);
            // The limit Parse sets on the seconds does not bound the frames, since dt is not known
            // there: 86400 s at 0.00001 s a frame is about 8.64 billion, more than an int holds.
            if (!(n >= 0 && n <= INT_MAX)) return fail("wait of " + a[0] + " seconds is too many frames");
            frames(static_cast<long long>(n));
        } else if (c.name == "tap") {
            Vec2 v(std::stof(a[0]), std::stof(a[1]));
            long long f = press(v);
            // The tap lifts its own finger, so it must not stay in held. After "press", "tap",
            // "release", the release then finds the finger of the press, not the one already up.
            held.pop_back();
            release(v, f);
        } else if (c.name == "press")
            press({std::stof(a[0]), std::stof(a[1])});
        else if (c.name == "release") {
            if (held.empty()) return fail("release with no press held");
            long long f = held.back();
            held.pop_back();
            release({std::stof(a[0]), std::stof(a[1])}, f);
        } else if (c.name == "tap-object" || c.name == "tap-tag" || c.name == "tap-component") {
            // Dropping the first four characters, "tap-", leaves the kind that Locate compares:
            // "object", "tag" or "component".
            std::optional<Vec2> at = Locate(e, c.name.substr(4), c.rest);
            if (!at) return fail("no active, visible object for " + c.name + " " + c.rest);
            long long f = press(*at);
            held.pop_back();
            // The release goes to the point found before the press, even if the object moved or
            // vanished in the frame between.
            release(*at, f);
        } else if (c.name == "wait-web") {
            // A headless frame takes microseconds, far less than the other end of a loopback connection needs
            // to answer: a fixed count of frames races it. So frames go on until nothing is in flight, and a
            // frame that leaves a request running gives it a millisecond before the next.
            const int most = *ToInt(a[0]);
            const auto deadline = std::chrono::steady_clock::now() + kWebWaitLimit;
            for (int n = 1;; ++n) {
                frames(1);
                // Tested after the frame and before the limits, so work that finishes in the last
                // frame allowed still counts as success. With "wait-web 1" there is one frame, and
                // whatever is pending after it is a failure.
                if ((e.GetHttp().Pending() == 0 && eng::BackgroundWork::Pending() == 0) || e.QuitRequested()) break;
                if (n >= most || std::chrono::steady_clock::now() >= deadline)
                    return fail("web requests still in flight after " + std::to_string(n) + " frames");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else if (c.name == "back") {
            e.InjectBack();
            frames(1);
        } else if (c.name == "window") {
            // Parse lets only "hidden" and "shown" through, so anything but "shown" means hidden.
            e.InjectWindow(a[0] == "shown");
            frames(1);
        } else if (c.name == "pref-set-int")
            e.GetPrefs().SetInt(a[0], *ToInt(a[1]));
        else if (c.name == "pref-set-string")
            e.GetPrefs().SetString(a[0], Trim(c.rest.substr(a[0].size())));
        else if (c.name == "dump") {
            // The whole rest of the line is the file name, so it may contain spaces.
            std::ofstream out(c.rest);
            if (!out) return fail("cannot write " + c.rest);
            // Text in the state that is not valid UTF-8 would make the JSON library throw; with
            // this handler it writes a replacement character instead.
            out << eng::DumpState(e).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else if (c.name == "screenshot") {
            if (!e.Screenshot(c.rest)) return fail("cannot write screenshot " + c.rest);
        } else if (c.name == "quit")
            break;
    }
    // Also reached after a quit, by command or by the app: true means that no command failed, not
    // that all of them ran.
    return true;
}
