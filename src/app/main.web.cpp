// The game in a browser page: the same engine and game as the desktop's, run one frame per animation frame of
// the page (a frame never blocks the page's main thread), on the SDL2 window backend over the page's canvas.
// The page (src/app/web/index.html) passes its address's query as the command line; storage.js keeps the data
// folder in the browser's IndexedDB.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CommandLine.h"
#include "app/Registration.h"
#include "app/ScriptRunner.h"
#include "platform/backend/SdlBackend.h"
#include "platform/host/AdServices.h"
#include "platform/host/Dump.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"

namespace {

// Where storage.js mounts the browser's persistent storage.
constexpr const char* kDataDir = "/data";

struct Run {
    CommandLine cl;
    std::unique_ptr<eng::Engine> engine;
    Uint64 last = 0;
    std::string savedPrefs;  // the preferences as last written
    bool fixedDt = false;    // --fixed-dt was given
    long long holdAt = 0;    // the page's hold-at: no frames after this one (a test's screenshot of a known frame)
    bool ended = false;
    bool homeShown = false;
};
Run* gRun = nullptr;

void FlushStorage() {
    EM_ASM({
        if (Module.skypopFlush) Module.skypopFlush();
    });
}

// The page can be closed at any moment without a word to the game, so a changed preference (a new best score)
// is written at the end of the frame that changed it rather than only on the way out.
void SaveChangedPrefs(Run& run) {
    eng::Preferences& prefs = run.engine->GetPrefs();
    std::string now = prefs.ToJson().dump();
    if (now == run.savedPrefs) return;
    if (prefs.Save()) run.savedPrefs = std::move(now);
}

void End(Run& run) {
    run.ended = true;
    emscripten_cancel_main_loop();
    run.engine->Shutdown();
    run.engine.reset();
    FlushStorage();
    EM_ASM({
        if (Module.skypopEnded) Module.skypopEnded();
    });
}

void Frame(void* arg) {
    Run& run = *static_cast<Run*>(arg);
    if (run.ended) return;
    eng::Engine& engine = *run.engine;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt =
        static_cast<float>(static_cast<double>(now - run.last) / static_cast<double>(SDL_GetPerformanceFrequency()));
    run.last = now;
    // --fixed-dt in the address gives every frame the same time, as a headless run does: the tests compare it.
    if (run.fixedDt) dt = run.cl.fixedDt;
    if (run.holdAt > 0 && engine.FrameCount() >= run.holdAt) return;
    engine.Step(dt);
    if (engine.FrameCount() == 1) eng::Debug::Log("first frame shown");
    // The start-up bench (bench/web/run.mjs) times the page's navigation to this mark.
    if (!run.homeShown && engine.ActiveSceneName() == "Home") {
        run.homeShown = true;
        EM_ASM({ performance.mark("skypop-first-frame"); });
    }
    SaveChangedPrefs(run);
    if (engine.QuitRequested()) End(run);
}

}  // namespace

extern "C" {

// The state of the game as a dump (JSON), for the browser tests; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* skypop_dump() {
    std::string text = gRun && gRun->engine ? eng::DumpState(*gRun->engine).dump() : std::string("null");
    return strdup(text.c_str());
}

EMSCRIPTEN_KEEPALIVE double skypop_frames() {
    return gRun && gRun->engine ? static_cast<double>(gRun->engine->FrameCount()) : -1;
}

// Viewport point ("x y", 0..1 from the bottom-left) of the nth (from 0) active, visible object of that name, tag
// or component type, as a script's tap-object, tap-tag and tap-component find it; empty when there is none. The
// browser tests tap there with the browser's own mouse and touch events. The caller frees it.
EMSCRIPTEN_KEEPALIVE char* skypop_locate(const char* kind, const char* what, int nth) {
    std::string text;
    if (gRun && gRun->engine)
        if (auto at = ScriptRunner::Locate(*gRun->engine, kind, what, nth))
            text = std::to_string(at->x) + " " + std::to_string(at->y);
    return strdup(text.c_str());
}

// The browser's back (its history, a phone's back button) as the device's back key.
EMSCRIPTEN_KEEPALIVE void skypop_back() {
    if (gRun && gRun->engine) gRun->engine->InjectBack();
}

// The page is going away or out of sight: the game stands still and saves now, before the browser stops its
// frames.
EMSCRIPTEN_KEEPALIVE void skypop_visibility(int shown) {
    if (!gRun || !gRun->engine) return;
    gRun->engine->InjectWindow(shown != 0);
    gRun->engine->Step(0);
    if (!shown) FlushStorage();
}

}  // extern "C"

int main(int argc, char** argv) {
    auto run = std::make_unique<Run>();
    std::string error;
    auto cl = CommandLine::Parse(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "skypop: %s\n", error.c_str());
        return 2;
    }
    run->cl = *cl;
    for (int i = 1; i < argc; ++i) run->fixedDt = run->fixedDt || std::strcmp(argv[i], "--fixed-dt") == 0;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skypop: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    RegisterEverything();
    eng::Files::SetAfterWrite(FlushStorage);

    eng::EngineOptions options;
    options.dataDir = cl->dataDir.empty() ? kDataDir : cl->dataDir;
    // The canvas takes the page's size (its style says so); the window follows it from there.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    int width = cl->sizeGiven || cssW < 1 ? cl->width : static_cast<int>(cssW);
    int height = cl->sizeGiven || cssH < 1 ? cl->height : static_cast<int>(cssH);
    auto window = eng::SdlBackend::Create(width, height, false, error);
    if (!window) {
        std::fprintf(stderr, "skypop: cannot draw on the page: %s\n", error.c_str());
        return 1;
    }
    options.backend = std::move(window);
    options.audio = true;
    run->engine = std::make_unique<eng::Engine>(std::move(options));
    eng::Engine& engine = *run->engine;
    if (!cl->settings.empty()) {
        if (auto s = eng::SettingsFile::Load(cl->settings)) engine.SetSettings(std::move(*s));
    }
    eng::InstallAdServices(engine);
    if (cl->seed) eng::Random::Seed(*cl->seed);
    if (cl->now) engine.SetNow(*cl->now);
    if (!engine.LoadSceneNow(cl->scene)) {
        std::fprintf(stderr, "skypop: the scene \"%s\" did not load (see the log above)\n", cl->scene.c_str());
        return 1;
    }
    run->savedPrefs = engine.GetPrefs().ToJson().dump();
    run->last = SDL_GetPerformanceCounter();
    run->holdAt = EM_ASM_INT({ return Module.skypopHoldAt || 0; });
    gRun = run.release();  // lives as long as the page
    emscripten_set_main_loop_arg(Frame, gRun, 0, false);
    return 0;
}
