#include "game/TemplateInfo.h"

#include <cmath>

#include "platform/render/AssetStore.h"
#include "platform/runtime/Engine.h"

const eng::Json* TemplateInfo::ComponentData(const eng::TemplatePtr& templ, std::string_view type) {
    if (!templ) return nullptr;
    auto it = templ->root.find("components");
    if (it == templ->root.end() || !it->is_array()) return nullptr;
    for (const auto& c : *it)
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
}

eng::SpritePtr TemplateInfo::Sprite(const eng::TemplatePtr& templ) {
    const eng::Json* r = ComponentData(templ, "SpriteRenderer");
    if (!r || !r->contains("sprite") || (*r)["sprite"].is_null()) return nullptr;
    return eng::Engine::Instance().GetAssets().LoadSprite((*r)["sprite"]);
}

eng::Vec2 TemplateInfo::Size(const eng::TemplatePtr& templ) {
    eng::SpritePtr s = Sprite(templ);
    if (!s) return {0, 0};
    eng::Vec2 scale(1, 1);
    auto it = templ->root.find("scale");
    if (it != templ->root.end() && it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number())
        scale = {std::fabs((*it)[0].get<float>()), std::fabs((*it)[1].get<float>())};
    return s->WorldSize() * scale;
}

eng::TemplatePtr TemplateInfo::TemplateField(const eng::TemplatePtr& templ, std::string_view type, const char* field) {
    const eng::Json* c = ComponentData(templ, type);
    if (!c || !c->contains(field) || !(*c)[field].is_string()) return nullptr;
    auto& cache = eng::Engine::Instance().GetAssets().templates;
    auto found = cache.find((*c)[field].get<std::string>());
    return found == cache.end() ? nullptr : found->second;
}

std::string TemplateInfo::StringField(const eng::TemplatePtr& templ, std::string_view type, const char* field) {
    const eng::Json* c = ComponentData(templ, type);
    if (!c || !c->contains(field) || !(*c)[field].is_string()) return {};
    return (*c)[field].get<std::string>();
}
