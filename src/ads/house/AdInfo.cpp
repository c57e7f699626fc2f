#include "ads/house/AdInfo.h"

#include "platform/render/CodeTextures.h"
#include "platform/runtime/Log.h"

eng::SpritePtr AdInfo::Build(eng::Vec2 pivot, float pixelsPerUnit, const char* form) {
    std::string error;
    std::shared_ptr<eng::Texture> texture;
    if (imageFilename.empty() || imageFilename == "." || imageFilename == "..")
        error = "the ad of " + appName + " names no picture file";
    else
        texture = eng::TextureFromDataFile(imageFilename, error);
    eng::SpritePtr made;
    if (texture && (texture->width != width || texture->height != height))
        error = imageFilename + " is " + std::to_string(texture->width) + " x " + std::to_string(texture->height) +
                " pixels, the catalogue says " + std::to_string(width) + " x " + std::to_string(height);
    else if (texture)
        made = eng::MakeSprite(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, pivot,
                               pixelsPerUnit, error);
    if (!made) eng::Debug::LogError("house ad picture not shown (" + std::string(form) + "): " + error);
    return made;
}

eng::SpritePtr AdInfo::GetAdImage(float pixelsPerUnit) {
    if (sprite || spriteFailed_) return sprite;
    sprite = Build({0.5f, 0.5f}, pixelsPerUnit, "world");
    spriteFailed_ = !sprite;
    return sprite;
}

eng::SpritePtr AdInfo::GetUIAdImage() {
    if (fullScreenSprite || fullScreenFailed_) return fullScreenSprite;
    fullScreenSprite = Build({0, 0}, 100, "UI");
    fullScreenFailed_ = !fullScreenSprite;
    return fullScreenSprite;
}
