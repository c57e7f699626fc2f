#include "platform/runtime/SceneLoader.h"

#include <algorithm>
#include <set>

#include "platform/render/AssetStore.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"
#include "platform/runtime/GameObject.h"

namespace eng {
namespace {

const std::set<std::string> kObjectKeys = {"name",  "tag",      "active",     "position", "rotation", "euler",
                                           "scale", "children", "components", "template", "keepOnLoad"};

class FileContext : public FieldContext {
public:
    FileContext(SceneLoader& loader, AssetStore& assets, std::string file)
        : loader_(loader), assets_(assets), file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) override { throw LoadError(Where() + what); }
    SpritePtr LoadSprite(const Json& value) override {
        if (!value.is_string() && !(value.is_object() && value.contains("texture") && value["texture"].is_string()))
            Fail("expects a sprite path, got " + Describe(value));
        SpritePtr sprite = assets_.LoadSprite(value);
        if (pictures_ && sprite && sprite->texture &&
            std::find(pictures_->begin(), pictures_->end(), sprite->texture) == pictures_->end())
            pictures_->push_back(sprite->texture);
        return sprite;
    }
    AudioClipPtr LoadClip(const std::string& path) override { return assets_.LoadClip(path); }
    TemplatePtr LoadTemplate(const std::string& path) override {
        try {
            return loader_.LoadTemplate(path);
        } catch (const LoadError& e) {
            throw LoadError(Where() + "template " + path + " does not load: " + e.what());
        }
    }
    void ResolveLater(const std::string& namePath, std::function<void(GameObject*)> set) override {
        pending_.push_back({namePath, std::move(set), object_, component_, field_});
    }

    std::string Where() const {
        std::string w = file_;
        if (!object_.empty()) w += ", object \"" + object_ + "\"";
        if (!component_.empty()) w += ", component " + component_;
        if (!field_.empty()) w += ", field \"" + field_ + "\"";
        return w + ": ";
    }

    GameObject* Lookup(const std::string& path) const {
        for (auto& [p, o] : paths_)
            if (p == path) return o;
        if (path.find('/') == std::string::npos)
            for (auto& [p, o] : paths_)
                if (o->name == path) return o;
        return nullptr;
    }

    void ResolveAll() {
        for (auto& r : pending_) {
            object_ = r.object;
            component_ = r.component;
            field_ = r.field;
            GameObject* target = Lookup(r.path);
            if (!target) Fail("refers to \"" + r.path + "\", which is not in this file");
            try {
                r.set(target);
            } catch (const LoadError& e) {
                Fail(e.what());
            }
        }
    }

    struct Pending {
        std::string path;
        std::function<void(GameObject*)> set;
        std::string object, component, field;
    };
    SceneLoader& loader_;
    AssetStore& assets_;
    std::string file_;
    std::string object_, component_, field_;
    std::vector<std::pair<std::string, GameObject*>> paths_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<Texture>>* pictures_ = nullptr;  // collects what the file shows, when set
};

// Children are released from their unique_ptr while building; this frees a detached tree on failure.
void FreeTree(GameObject* o) {
    for (auto* c : std::vector<GameObject*>(o->Children())) FreeTree(c);
    delete o;
}

void ReadTransform(const Json& j, GameObject& o, FileContext& ctx) {
    ctx.field_ = "position";
    if (j.contains("position")) FieldCodec<Vec3>::Read(j["position"], o.localPosition, ctx);
    ctx.field_ = "rotation";
    if (j.contains("rotation")) FieldCodec<Quat>::Read(j["rotation"], o.localRotation, ctx);
    ctx.field_ = "euler";
    if (j.contains("euler")) {
        Vec3 e;
        FieldCodec<Vec3>::Read(j["euler"], e, ctx);
        o.localRotation = FromEulerDegrees(e);
    }
    ctx.field_ = "scale";
    if (j.contains("scale")) FieldCodec<Vec3>::Read(j["scale"], o.localScale, ctx);
    ctx.field_.clear();
}

std::unique_ptr<GameObject> BuildObject(Engine& engine, SceneLoader& loader, const Json& jIn,
                                        const std::string& parentPath, FileContext& ctx) {
    if (!jIn.is_object()) ctx.Fail("an object entry must be a JSON object, got " + Describe(jIn));
    Json j = jIn;
    Json tmplComponents, tmplChildren;
    if (j.contains("template")) {
        // A template placed in a scene file: its own data, with name, tag, active and transform overridable.
        if (!j["template"].is_string()) ctx.Fail("\"template\" expects a template path");
        TemplatePtr t = ctx.LoadTemplate(j["template"].get<std::string>());
        Json base = t->root;
        for (auto& [k, v] : j.items())
            if (k != "template") base[k] = v;
        if (j.contains("components") || j.contains("children"))
            ctx.Fail("a placed template takes no components or children of its own");
        j = base;
    }
    std::string name = j.value("name", std::string("Object"));
    if (j.contains("name") && !j["name"].is_string()) ctx.Fail("\"name\" expects a text");
    std::string saved = ctx.object_;
    ctx.object_ = name;
    for (auto& [k, v] : j.items())
        if (!kObjectKeys.count(k)) ctx.Fail("unknown object key \"" + k + "\"");
    auto o = engine.NewDetached(name);
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx.Fail("\"tag\" expects a text");
        o->tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail("\"active\" expects true or false");
        o->SetActive(j["active"].get<bool>());
    }
    if (j.contains("keepOnLoad")) {
        if (!j["keepOnLoad"].is_boolean()) ctx.Fail("\"keepOnLoad\" expects true or false");
        o->keepOnLoad = j["keepOnLoad"].get<bool>();
    }
    ReadTransform(j, *o, ctx);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.paths_.push_back({path, o.get()});

    if (j.contains("components")) {
        if (!j["components"].is_array()) ctx.Fail("\"components\" expects a list");
        for (auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("a component entry needs a \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Get().Find(typeName);
            if (!type) ctx.Fail("unknown component type \"" + typeName + "\"");
            ctx.component_ = typeName;
            auto c = type->create();
            Component* raw = c.get();
            bool enabled = true;
            for (auto& [k, v] : cj.items()) {
                if (k == "type") continue;
                if (k == "enabled") {
                    if (!v.is_boolean()) ctx.Fail("\"enabled\" expects true or false");
                    enabled = v.get<bool>();
                    continue;
                }
                const FieldInfo* f = type->Field(k);
                if (!f || !f->editor) ctx.Fail("unknown field \"" + k + "\"");
                ctx.field_ = k;
                f->read(*raw, v, ctx);
                ctx.field_.clear();
            }
            raw->SetEnabled(enabled);
            o->Attach(std::move(c), *type);
            ctx.component_.clear();
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx.Fail("\"children\" expects a list");
        try {
            for (auto& ch : j["children"]) {
                auto child = BuildObject(engine, loader, ch, path, ctx);
                GameObject* raw = child.release();  // owned by the engine once adopted; parent keeps the link
                raw->SetParent(o.get(), false);
            }
        } catch (...) {
            // The children built before the bad one hang only by the parent's links.
            for (auto* c : std::vector<GameObject*>(o->Children())) FreeTree(c);
            throw;
        }
    }
    ctx.object_ = saved;
    return o;
}

}  // namespace

SceneLoader::SceneLoader(Engine& engine, AssetStore& assets) : engine_(engine), assets_(assets) {}

std::vector<std::unique_ptr<GameObject>> SceneLoader::BuildSceneFile(const std::string& name) {
    std::string file = "scenes/" + name + ".json";
    auto text = Files::Read(assets_.Resolve(file), 16u << 20);
    if (!text) throw LoadError(file + ": no such scene file");
    Json data;
    try {
        data = Json::parse(*text);
    } catch (const Json::exception& e) {
        throw LoadError(file + ": not valid JSON: " + e.what());
    }
    return BuildScene(file, data);
}

std::vector<std::unique_ptr<GameObject>> SceneLoader::BuildScene(const std::string& file, const Json& data) {
    FileContext ctx(*this, assets_, file);
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
        ctx.Fail("a scene file holds {\"objects\": [...]}");
    // "warmUp": sprites and templates that the scene shows later, decoded on worker threads from the start.
    if (data.contains("warmUp")) {
        if (!data["warmUp"].is_array()) ctx.Fail("\"warmUp\" expects a list of sprite and template paths");
        for (auto& w : data["warmUp"]) {
            if (!w.is_string()) ctx.Fail("\"warmUp\" expects a list of sprite and template paths");
            const std::string path = w.get<std::string>();
            if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) engine_.WarmUp(ctx.LoadTemplate(path));
            else assets_.WarmUp(w);
        }
    }
    std::vector<GameObject*> roots;
    try {
        for (auto& oj : data["objects"]) roots.push_back(BuildObject(engine_, *this, oj, "", ctx).release());
        ctx.ResolveAll();
    } catch (...) {
        for (auto* r : roots) FreeTree(r);
        throw;
    }
    std::vector<std::unique_ptr<GameObject>> out;
    for (auto* r : roots) out.emplace_back(r);
    return out;
}

TemplatePtr SceneLoader::LoadTemplate(const std::string& path) {
    auto it = assets_.templates.find(path);
    if (it != assets_.templates.end()) return it->second;
    auto text = Files::Read(assets_.Resolve(path), 4u << 20);
    if (!text) throw LoadError(path + ": no such template file");
    auto t = std::make_shared<TemplateAsset>();
    t->path = path;
    try {
        Json j = Json::parse(*text);
        if (!j.is_object() || !j.contains("object")) throw LoadError(path + ": a template file holds {\"object\": {...}}");
        t->root = j["object"];
    } catch (const Json::exception& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
    // Cached before the check so that templates may refer to each other.
    assets_.templates[path] = t;
    try {
        // The check's objects are never adopted; their children hang only by the parent's links. The check
        // also learns which pictures the template shows, to be warmed up before it is placed.
        FileContext ctx(*this, assets_, t->path);
        ctx.pictures_ = &t->textures;
        GameObject* root = BuildObject(engine_, *this, t->root, "", ctx).release();
        try {
            ctx.ResolveAll();
        } catch (...) {
            FreeTree(root);
            throw;
        }
        FreeTree(root);
    } catch (...) {
        assets_.templates.erase(path);
        throw;
    }
    return t;
}

std::unique_ptr<GameObject> SceneLoader::BuildTemplate(const TemplateAsset& templ) {
    FileContext ctx(*this, assets_, templ.path);
    GameObject* root = BuildObject(engine_, *this, templ.root, "", ctx).release();
    try {
        ctx.ResolveAll();
    } catch (...) {
        FreeTree(root);
        throw;
    }
    return std::unique_ptr<GameObject>(root);
}

}  // namespace eng
