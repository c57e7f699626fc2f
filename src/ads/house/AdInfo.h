#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Assets.h"

enum class AdType : int32_t { Thumb = 1, Fullscreen = 2 };

// One house ad of the catalogue. Its two picture forms are read from the data folder and decoded on first
// use, each at most once: a picture that is missing, does not decode or is not the catalogue's size gives
// no sprite (logged once) and is not read again.
class AdInfo {
public:
    std::string appName;
    std::string imageFilename;  // a bare file name in the data folder
    std::string adUrl;
    AdType adType = AdType::Thumb;
    int32_t width = 0;
    int32_t height = 0;

    // The world-space sprite, centred, at pixelsPerUnit; null when the picture cannot be shown.
    eng::SpritePtr GetAdImage(float pixelsPerUnit);
    // The UI sprite, pivot bottom-left, 100 pixels per unit; null when the picture cannot be shown.
    eng::SpritePtr GetUIAdImage();

private:
    eng::SpritePtr Build(eng::Vec2 pivot, float pixelsPerUnit, const char* form);
    eng::SpritePtr sprite;
    eng::SpritePtr fullScreenSprite;
    bool spriteFailed_ = false;
    bool fullScreenFailed_ = false;
};

using AdInfoPtr = std::shared_ptr<AdInfo>;
