/*
 * Turns a house ad's picture file into sprites, loading the texture on first request and sharing
 * it between the world and UI forms. A failure in loading, sprite making or later decoding drops
 * all three and is final: Build then returns null without another try or log line.
 */
#include "ads/house/AdInfo.h"

#include "platform/runtime/Log.h"

void AdInfo::Refuse(const char* form, const std::string& why) {
    refused_ = true;
    picture_.reset();
    sprite.reset();
    fullScreenSprite.reset();
    eng::Debug::LogError("house ad picture not shown (" + std::string(form) + "): " + why);
}

eng::SpritePtr AdInfo::Build(eng::Vec2 pivot, float pixelsPerUnit, const char* form) {
    if (refused_) return nullptr;
    std::string error;
    if (!picture_) {
        if (imageFilename.empty() || imageFilename == "." || imageFilename == "..")
            error = "the ad of " + appName + " names no picture file";
        else
            picture_ = eng::TextureFromDataFile(imageFilename, {width, height}, error);
        if (!picture_) {
            Refuse(form, error);
            return nullptr;
        }
    }
    auto made = eng::MakeSprite(picture_, {0, 0, static_cast<float>(width), static_cast<float>(height)}, pivot,
                                pixelsPerUnit, error);
    if (!made) Refuse(form, error);
    return made;
}

eng::SpritePtr AdInfo::GetAdImage(float pixelsPerUnit) {
    // The kept sprite is returned whatever the argument: after a call with 100, one with 50 still
    // gets the sprite made at 100.
    if (!sprite) sprite = Build({0.5f, 0.5f}, pixelsPerUnit, "world");
    return sprite;
}

eng::SpritePtr AdInfo::GetUIAdImage() {
    if (!fullScreenSprite) fullScreenSprite = Build({0, 0}, 100, "UI");
    return fullScreenSprite;
}

eng::PictureState AdInfo::Picture() {
    // Also the answer before a sprite is first asked for, since only Build loads the texture.
    if (refused_ || !picture_) return eng::PictureState::refused;
    std::string why;
    auto state = eng::PictureArrived(*picture_, &why);
    if (state == eng::PictureState::refused) Refuse("decoded", why);
    return state;
}
