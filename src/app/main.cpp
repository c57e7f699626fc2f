#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/InputRecorder.h"
#include "app/Registration.h"
#include "app/ScriptRunner.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/host/AdServices.h"
#include "platform/render/AssetStore.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"

namespace {

std::string DefaultDataDir() {
    if (char* p = SDL_GetPrefPath("Skypop", "skypop")) {
        std::string s = p;
        SDL_free(p);
        return s;
    }
    return ".skypop";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = CommandLine::Parse(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "skypop: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    std::vector<ScriptRunner::Command> script;
    if (!cl->script.empty()) {
        if (!cl->headless) {
            std::fprintf(stderr, "skypop: --script drives a headless run; add --headless\n");
            return 2;
        }
        auto text = eng::Files::Read(cl->script);
        if (!text) {
            std::fprintf(stderr, "skypop: cannot read script %s\n", cl->script.c_str());
            return 2;
        }
        auto parsed = ScriptRunner::Parse(*text, error);
        if (!parsed) {
            std::fprintf(stderr, "skypop: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }

    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "skypop: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    RegisterEverything();

    eng::EngineOptions options;
    options.dataDir = cl->dataDir.empty() ? DefaultDataDir() : cl->dataDir;
    if (cl->headless) {
        options.backend = std::make_unique<eng::HeadlessBackend>(cl->width, cl->height, false);
    } else {
        // The start scene's pictures decode on worker threads while the window opens, which takes as long. The
        // web library loads after the first frame is shown, and only once a request asks for it; the text library
        // loads in the background, and the sound device opens, once that frame is out.
        eng::CurlLibrary::Defer();
        eng::FontLibrary::Defer();
        eng::AudioSystem::DeferDevice();
        // The level of detail is guessed from the size asked for, on a GPU; a wrong guess costs time, not looks.
        eng::AssetStore::DecodeAhead(eng::Engine::DefaultAssetDir(), cl->scene,
                                     eng::DetailFor(false, cl->width, cl->height));
        auto window = eng::SdlBackend::Create(cl->width, cl->height, !cl->sizeGiven, error);
        if (!window) {
            std::fprintf(stderr,
                         "skypop: cannot open a window: %s\n"
                         "skypop: no display? run it under a display server, or use --headless for a run without "
                         "a window\n",
                         error.c_str());
            SDL_Quit();
            return 1;
        }
        window->SetIcon(eng::Files::Join(eng::Engine::DefaultAssetDir(), "sprites/app-icon.png"));
        options.backend = std::move(window);
        options.audio = true;
    }
    int status = 0;
    {
        eng::Engine engine(std::move(options));
        if (!cl->settings.empty()) {
            if (auto s = eng::SettingsFile::Load(cl->settings))
                engine.SetSettings(eng::SettingsFile::Over(engine.Settings(), *s));
        }
        eng::Debug::Log("assets from " + engine.AssetDir());
        eng::InstallAdServices(engine);
        if (cl->seed) eng::Random::Seed(*cl->seed);
        if (cl->now) engine.SetNow(*cl->now);
        if (!engine.LoadSceneNow(cl->scene)) {
            std::fprintf(stderr, "skypop: the scene \"%s\" did not load (see the log above)\n", cl->scene.c_str());
            status = 1;
        } else if (cl->headless) {
            // A scripted run records too: its recording replays the same input frame by frame.
            InputRecorder recorder(cl->record, cl->fixedDt);
            if (script.empty()) {
                for (int i = 0; i < 60 && !engine.QuitRequested(); ++i) {
                    engine.Step(cl->fixedDt);
                    recorder.Frame(engine);
                }
            } else if (!ScriptRunner::Run(engine, script, cl->fixedDt, error, [&] { recorder.Frame(engine); })) {
                std::fprintf(stderr, "skypop: %s\n", error.c_str());
                status = 2;
            }
            engine.Shutdown();
        } else {
            InputRecorder recorder(cl->record, cl->fixedDt);
            Uint64 freq = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter();
            while (!engine.QuitRequested()) {
                Uint64 now = SDL_GetPerformanceCounter();
                float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
                last = now;
                engine.Step(dt);
                recorder.Frame(engine);
                if (engine.FrameCount() == 1) {
                    eng::Debug::Log("first frame shown");
                    eng::CurlLibrary::AllowLoad();
                    eng::FontLibrary::LoadInBackground();
                    eng::AudioSystem::AllowDevice();
                }
                // A frame that showed nothing new (or a minimised window) waits for an event or what is due next
                // instead of spinning.
                engine.WaitForNextFrame();
            }
            engine.Shutdown();
        }
    }
    SDL_Quit();
    return status;
}
