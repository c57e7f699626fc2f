/*
 * Fills a table of the text library's calls from a shared library opened at run time; the static
 * methods all go through one deferred load.
 */
#include "platform/render/FontLibrary.h"

#include "platform/services/RuntimeLibrary.h"

namespace eng {
namespace {

const FontLibrary* Load() {
    void* lib = OpenLibrary({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
    if (!lib) return nullptr;
    static FontLibrary api;
    // The first bind that fails ends the chain and gives null, so a caller never gets a
    // half-filled table.
    bool ok = Bind(lib, api.Init, "TTF_Init") && Bind(lib, api.Quit, "TTF_Quit") &&
              Bind(lib, api.OpenFont, "TTF_OpenFont") && Bind(lib, api.CloseFont, "TTF_CloseFont") &&
              Bind(lib, api.RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
    return ok ? &api : nullptr;
}

DeferredLoad<FontLibrary> gLoad(Load);

}  // namespace

void FontLibrary::Defer() {
    gLoad.Defer();
}

void FontLibrary::LoadInBackground() {
    gLoad.LoadInBackground();
}

bool FontLibrary::Ready() {
    return gLoad.Ready();
}

const FontLibrary* FontLibrary::Get() {
    return gLoad.Get();
}

}  // namespace eng
