#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/CodeTextures.h"
#include "platform/runtime/Assets.h"

enum class AdType : int32_t { Thumb = 1, Fullscreen = 2 };

// One house ad of the catalogue. Its picture is read from the data folder and decoded on first use, on the
// worker, once for both forms: a picture that is missing, does not decode or is not the catalogue's size gives
// no sprite (logged once) and is not read again.
class AdInfo {
public:
    std::string appName;
    std::string imageFilename;  // a bare file name in the data folder
    std::string adUrl;
    AdType adType = AdType::Thumb;
    int32_t width = 0;
    int32_t height = 0;

    // The world-space sprite, centred, at pixelsPerUnit; null when the picture cannot be shown. Its pixels may
    // still be on their way (Picture()); nothing of it is drawn until they are there.
    eng::SpritePtr GetAdImage(float pixelsPerUnit);
    // The UI sprite, pivot bottom-left, 100 pixels per unit; null when the picture cannot be shown.
    eng::SpritePtr GetUIAdImage();
    // Where the picture stands once a form was asked for: arriving, ready, or refused (then logged, and both
    // sprites are let go). Refused before any form was asked for.
    eng::PictureState Picture();

private:
    eng::SpritePtr Build(eng::Vec2 pivot, float pixelsPerUnit, const char* form);
    void Refuse(const char* form, const std::string& why);
    std::shared_ptr<eng::Texture> picture_;
    eng::SpritePtr sprite;
    eng::SpritePtr fullScreenSprite;
    bool refused_ = false;
};

using AdInfoPtr = std::shared_ptr<AdInfo>;
