/*
 * Answers questions about a template without making an object from it. There are two sources: the
 * prototype root built by the loader, where there is one, and the template's JSON. Sprite and Size
 * prefer the prototype, while TemplateField and StringField read the JSON through ComponentData in
 * either case. An absent component or field gives null, a zero size or an empty string.
 */
#include "game/TemplateInfo.h"

#include <cmath>

#include "platform/render/AssetStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/BuiltObjects.h"
#include "platform/runtime/Engine.h"

// The result points into the template's own JSON, so it must not outlive the template.
const eng::Json* TemplateInfo::ComponentData(const eng::TemplatePtr& templ, std::string_view type) {
    if (!templ) return nullptr;
    auto it = templ->root.find("components");
    if (it == templ->root.end() || !it->is_array()) return nullptr;
    for (const auto& c : *it)
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
}

namespace {
// The template's root as built once by the loader; null for a template made by code with no prototype.
const eng::GameObject* PrototypeRoot(const eng::TemplatePtr& templ) {
    if (!templ || !templ->prototype || templ->prototype->Roots().empty()) return nullptr;
    return templ->prototype->Roots().front();
}
}  // namespace

eng::SpritePtr TemplateInfo::Sprite(const eng::TemplatePtr& templ) {
    // The prototype holds the sprite already loaded: asked at every spawn, it costs no look-up by path.
    if (const eng::GameObject* root = PrototypeRoot(templ)) {
        // A prototype root without a SpriteRenderer ends in null here; the JSON is not asked as a
        // second opinion.
        auto* r = dynamic_cast<eng::SpriteRenderer*>(root->GetComponent("SpriteRenderer"));
        return r ? r->sprite : nullptr;
    }
    const eng::Json* r = ComponentData(templ, "SpriteRenderer");
    if (!r || !r->contains("sprite") || (*r)["sprite"].is_null()) return nullptr;
    return eng::Engine::Instance().GetAssets().LoadSprite((*r)["sprite"]);
}

eng::Vec2 TemplateInfo::Size(const eng::TemplatePtr& templ) {
    eng::SpritePtr s = Sprite(templ);
    if (!s) return {0, 0};
    eng::Vec2 scale(1, 1);
    // A negative scale mirrors the sprite but still covers a positive area: a 3 by 4 sprite at
    // scale (-2, 1) measures 6 by 4.
    if (const eng::GameObject* root = PrototypeRoot(templ))
        return s->WorldSize() * eng::Vec2(std::fabs(root->localScale.x), std::fabs(root->localScale.y));
    // The template is not null here, since Sprite gives null for a null one.
    auto it = templ->root.find("scale");
    if (it != templ->root.end() && it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number())
        scale = {std::fabs((*it)[0].get<float>()), std::fabs((*it)[1].get<float>())};
    return s->WorldSize() * scale;
}

eng::TemplatePtr TemplateInfo::TemplateField(const eng::TemplatePtr& templ, std::string_view type, const char* field) {
    const eng::Json* c = ComponentData(templ, type);
    if (!c || !c->contains(field) || !(*c)[field].is_string()) return nullptr;
    // Only looks among the templates already loaded: a name that is not there gives null and
    // starts no load.
    auto& cache = eng::Engine::Instance().GetAssets().templates;
    auto found = cache.find((*c)[field].get<std::string>());
    return found == cache.end() ? nullptr : found->second;
}

std::string TemplateInfo::StringField(const eng::TemplatePtr& templ, std::string_view type, const char* field) {
    const eng::Json* c = ComponentData(templ, type);
    if (!c || !c->contains(field) || !(*c)[field].is_string()) return {};
    return (*c)[field].get<std::string>();
}
