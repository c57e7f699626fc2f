// The scene and template loader: any scene file, and any template it places, is objects or an error line
// naming the file, never an abort, a stack overflow or a stall. The input is a scene file, optionally followed
// by a line "----" and a template file that the scene can place as "fuzz/t.json".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/AssetStore.h"
#include "platform/runtime/Engine.h"

#ifndef SKYPOP_ASSET_DIR
#error "SKYPOP_ASSET_DIR names the game's assets"
#endif

namespace fs = std::filesystem;

namespace {

// The game's assets, with a scenes folder of its own where the input is written.
std::string MakeAssets() {
    fs::path dir = fs::path(fuzz::Scratch()) / "assets";
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "fuzz");
    for (auto& e : fs::directory_iterator(SKYPOP_ASSET_DIR)) {
        if (e.path().filename() == "scenes") {
            for (auto& s : fs::directory_iterator(e.path()))
                fs::copy_file(s.path(), dir / "scenes" / s.path().filename());
        } else {
            fs::create_directory_symlink(e.path(), dir / e.path().filename());
        }
    }
    return dir.string();
}

void Write(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string assets;
    static eng::Engine* engine = [] {
        fuzz::QuietLog();
        RegisterEverything();
        assets = MakeAssets();
        eng::EngineOptions o;
        o.assetDir = assets;
        o.backend = std::make_unique<eng::HeadlessBackend>(540, 960, false);
        return new eng::Engine(std::move(o));
    }();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = input, templ;
    if (auto cut = input.find("\n----\n"); cut != std::string_view::npos) {
        scene = input.substr(0, cut);
        templ = input.substr(cut + 6);
    }
    Write(fs::path(assets) / "scenes" / "Fuzz.json", scene);
    Write(fs::path(assets) / "fuzz" / "t.json", templ);
    engine->ForgetTemplates();  // the template changes with every input
    if (engine->LoadSceneNow("Fuzz")) {
        engine->Step(1.0f / 60.0f);
        engine->Step(1.0f / 60.0f);
    }
    return 0;
}
