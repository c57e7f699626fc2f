#pragma once
#include <string_view>

#include "platform/runtime/Assets.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Math.h"

// What a template will look like before anything is made from it: the spawn margins and the challenge
// target need the sprite, the drawn size and the balloon fields of a template, not of a live object.
class TemplateInfo {
public:
    TemplateInfo() = delete;
    // The field entry of the root's first component of that type, or null.
    static const eng::Json* ComponentData(const eng::TemplatePtr& templ, std::string_view type);
    // The root's sprite, or null.
    static eng::SpritePtr Sprite(const eng::TemplatePtr& templ);
    // Size of the rendered bounds of the root, unrotated, at its own scale; zero without a sprite.
    static eng::Vec2 Size(const eng::TemplatePtr& templ);
    // A template named by a field of a component of the root (already loaded with the template), or null.
    static eng::TemplatePtr TemplateField(const eng::TemplatePtr& templ, std::string_view type, const char* field);
    static std::string StringField(const eng::TemplatePtr& templ, std::string_view type, const char* field);
};
