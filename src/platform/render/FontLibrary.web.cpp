#include "platform/render/FontLibrary.h"

// The browser build links the text library into the page: there is no loader to put off.
namespace eng {

const FontLibrary* FontLibrary::Get() {
    static const FontLibrary api{TTF_Init, TTF_Quit, TTF_OpenFont, TTF_CloseFont, TTF_RenderUTF8_Blended_Wrapped};
    return &api;
}

void FontLibrary::Defer() {}
void FontLibrary::LoadInBackground() {}
bool FontLibrary::Ready() {
    return true;
}

}  // namespace eng
