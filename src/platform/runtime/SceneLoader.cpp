/*
 * Builds game objects from JSON scene and template data and returns them as BuiltObjects. Nesting
 * is checked first; then a Build walks the object entries depth first, making each object with its
 * transform, components and children. References by name are queued during that walk and set by
 * ResolveAll, once their targets exist. Templates are cached in the source's map and built once as
 * a check when first loaded. The loader's placing_ list is shared by nested builds and stops a
 * template from containing itself.
 */
#include "platform/runtime/SceneLoader.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Host.h"

namespace eng {
namespace {

// The keys an object entry may hold. BuildObject refuses others, so a misspelt key fails the load
// instead of being ignored; a new key has to be added here as well as read there.
const std::set<std::string> kObjectKeys = {"name",  "tag",      "active",     "position", "rotation",  "euler",
                                           "scale", "children", "components", "template", "keepOnLoad"};

// The deepest nesting of lists and objects in a value, walked without recursion: a hostile file may nest
// far deeper than the stack would take.
int NestingOf(const Json& root) {
    int deepest = 0;
    // The root counts as level 1 and plain values add none: [[5]] gives 2.
    std::vector<std::pair<const Json*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, depth);
        // One level past the limit is enough for CheckNesting to refuse the file, so the rest is
        // not walked and the result is then only a lower bound.
        if (depth > SceneFileLimits::kNesting) break;
        for (const Json& e : *j) stack.push_back({&e, depth + 1});
    }
    return deepest;
}

// Has to run before a build, because BuildObject and the field readers work on the data without
// checking its JSON nesting themselves.
void CheckNesting(const std::string& file, const Json& data) {
    if (NestingOf(data) > SceneFileLimits::kNesting)
        throw LoadError(file + ": nested deeper than " + std::to_string(SceneFileLimits::kNesting) + " levels");
}

// Keeps a template on the list of those being placed for as long as its objects are built.
class Placing {
public:
    Placing(std::vector<std::string>& list, const std::string& path) : list_(list) { list_.push_back(path); }
    // Runs also when a LoadError unwinds the stack, so a failed build leaves no path behind. It
    // removes whatever is last, so Placings must end in the reverse order of their creation.
    ~Placing() { list_.pop_back(); }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

private:
    std::vector<std::string>& list_;
};

}  // namespace

// One pass over one scene or template. It remembers the object, component and field being read,
// for error texts, and serves the field readers as their context for sprites, clips, templates and
// references. ResolveAll must follow the last Object call, or the queued references stay unset.
class SceneLoader::Build : public FieldContext {
public:
    std::vector<std::shared_ptr<Texture>>* pictures_ = nullptr;  // collects what the file shows, when set

    Build(SceneLoader& loader, std::string file) : loader_(loader), file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) override { throw LoadError(Where() + what); }
    SpritePtr LoadSprite(const Json& value) override {
        if (!value.is_string() && !(value.is_object() && value.contains("texture") && value["texture"].is_string()))
            Fail("expects a sprite path, got " + Describe(value));
        SpritePtr sprite = loader_.source_.LoadSprite(value);
        // Two sprites on the same texture add it only once.
        if (pictures_ && sprite && sprite->texture &&
            std::find(pictures_->begin(), pictures_->end(), sprite->texture) == pictures_->end())
            pictures_->push_back(sprite->texture);
        return sprite;
    }
    AudioClipPtr LoadClip(const std::string& path) override { return loader_.source_.LoadClip(path); }
    TemplatePtr LoadTemplate(const std::string& path) override {
        try {
            return loader_.LoadTemplate(path);
        } catch (const LoadError& e) {
            // Puts the place that asked for the template before the inner error, so a failure deep
            // in a chain of templates reads from the outer file inwards.
            throw LoadError(Where() + "template " + path + " does not load: " + e.what());
        }
    }
    void ResolveLater(const std::string& namePath, std::function<void(GameObject*)> set) override {
        // The target may come later in the file, so the current place is stored with the path; by
        // the time ResolveAll runs, these members have moved on.
        pending_.push_back({namePath, std::move(set), object_, component_, field_});
    }

    // Builds one object entry with its children into made_; a bad value of any kind becomes a LoadError
    // that names the place, never an escaping library exception.
    GameObject* Object(const Json& entry, GameObject* parent, const std::string& parentPath, int depth) {
        try {
            return BuildObject(entry, parent, parentPath, depth);
        } catch (const Json::exception& e) {
            // An exception leaves object_, component_ and field_ as they were, so Where() still
            // names the innermost place reached.
            throw LoadError(Where() + "unreadable value: " + e.what());
        }
    }

    // Sets every object reference once all objects of the file exist.
    void ResolveAll() {
        for (auto& r : pending_) {
            // Brings back the place where the reference was read, so that Fail names that one.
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
        pending_.clear();
    }

    BuiltObjects made_;

private:
    // Empty parts are left out. With all of them set it gives, for instance: scenes/a.json, object
    // "Door", component Mover, field "speed":
    std::string Where() const {
        std::string w = file_;
        if (!object_.empty()) w += ", object \"" + object_ + "\"";
        if (!component_.empty()) w += ", component " + component_;
        if (!field_.empty()) w += ", field \"" + field_ + "\"";
        return w + ": ";
    }

    GameObject* Lookup(const std::string& path) const {
        // A root object's path is its bare name, so a root "Door" is found here ahead of a
        // "Panel/Door" that came earlier in the file. Only then is a plain name looked up among
        // objects at any depth.
        auto it = byPath_.find(path);
        if (it != byPath_.end()) return it->second;
        if (path.find('/') == std::string::npos) {
            auto n = byName_.find(path);
            if (n != byName_.end()) return n->second;
        }
        return nullptr;
    }

    // An object entry, or a placed template's data (base) with the placing entry's keys over it.
    struct Entry {
        const Json* base;
        const Json* over;
        const Json* Find(const char* key) const {
            // A key in the placing entry replaces the template's value whole; nothing is merged
            // inside it.
            if (over && over->contains(key)) return &(*over)[key];
            return base->contains(key) ? &(*base)[key] : nullptr;
        }
    };

    void ReadTransform(const Entry& e, GameObject& o) {
        // Sets field_ before the lookup so that a codec's error names the key. A key found nowhere
        // leaves the object's own default.
        auto at = [&](const char* key) {
            field_ = key;
            return e.Find(key);
        };
        if (const Json* v = at("position")) FieldCodec<Vec3>::Read(*v, o.localPosition, *this);
        if (const Json* v = at("rotation")) FieldCodec<Quat>::Read(*v, o.localRotation, *this);
        // Read after "rotation", so the angles win where both are found.
        if (const Json* v = at("euler")) {
            Vec3 angles;
            FieldCodec<Vec3>::Read(*v, angles, *this);
            o.localRotation = FromEulerDegrees(angles);
        }
        if (const Json* v = at("scale")) FieldCodec<Vec3>::Read(*v, o.localScale, *this);
        field_.clear();
    }

    void ReadComponents(const Json& list, GameObject& o) {
        if (!list.is_array()) Fail("\"components\" expects a list");
        for (auto& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail("a component entry needs a \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Get().Find(typeName);
            if (!type) Fail("unknown component type \"" + typeName + "\"");
            component_ = typeName;
            auto c = type->create();
            Component* raw = c.get();
            // The "enabled" key may stand anywhere among the fields, so it is kept until they have
            // all been read and applied just before the component is attached.
            bool enabled = true;
            for (auto& [k, v] : cj.items()) {
                if (k == "type") continue;
                if (k == "enabled") {
                    if (!v.is_boolean()) Fail("\"enabled\" expects true or false");
                    enabled = v.get<bool>();
                    continue;
                }
                const FieldInfo* f = type->Field(k);
                // A field not marked for the editor is refused in the same way as one that does
                // not exist.
                if (!f || !f->editor) Fail("unknown field \"" + k + "\"");
                field_ = k;
                f->read(*raw, v, *this);
                field_.clear();
            }
            raw->SetEnabled(enabled);
            // Ownership passes to the object here, after the fields are read; a failure before
            // this point destroys the component with its pointer.
            o.Attach(std::move(c), *type);
            component_.clear();
        }
    }

    // Makes one object and then recurses into its children, so a parent exists before they are
    // attached to it. The limits are tested before the object is made.
    GameObject* BuildObject(const Json& entry, GameObject* parent, const std::string& parentPath, int depth) {
        if (!entry.is_object()) Fail("an object entry must be a JSON object, got " + Describe(entry));
        // Root entries are level 1. A placed template's root takes the level of the entry that
        // places it, so templates within templates count towards the limit too.
        if (depth > SceneFileLimits::kObjectDepth)
            Fail("objects nested deeper than " + std::to_string(SceneFileLimits::kObjectDepth) + " levels");
        if (made_.Count() >= SceneFileLimits::kObjects)
            Fail("more than " + std::to_string(SceneFileLimits::kObjects) + " objects");
        // A placed template is read from the template's own data, with the placing entry's keys over it; the
        // template's data is shared, never copied, however often it is placed.
        Entry e{&entry, nullptr};
        // Declared out here so that the path stays on the chain until the children are built, not
        // just to the end of the block below.
        std::unique_ptr<Placing> placing;
        if (entry.contains("template")) {
            if (!entry["template"].is_string()) Fail("\"template\" expects a template path");
            if (entry.contains("components") || entry.contains("children"))
                Fail("a placed template takes no components or children of its own");
            TemplatePtr t = LoadTemplate(entry["template"].get<std::string>());
            auto& chain = loader_.placing_;
            // If a places b and b places a, loading a puts a on the chain and checking b adds b.
            // The inner a then comes from the cache, is found on the chain, and the error reads "a
            // -> b -> a".
            if (auto at = std::find(chain.begin(), chain.end(), t->path); at != chain.end()) {
                std::string names;
                for (auto it = at; it != chain.end(); ++it) names += *it + " -> ";
                Fail("template " + t->path + " places itself: " + names + t->path);
            }
            placing = std::make_unique<Placing>(chain, t->path);
            if (!t->root.is_object()) Fail("an object entry must be a JSON object, got " + Describe(t->root));
            e = {&t->root, &entry};
        }
        const Json* nameValue = e.Find("name");
        if (nameValue && !nameValue->is_string()) Fail("\"name\" expects a text, got " + Describe(*nameValue));
        std::string name = nameValue ? nameValue->get<std::string>() : std::string("Object");
        if (name.size() > SceneFileLimits::kNameBytes)
            Fail("an object name is longer than " + std::to_string(SceneFileLimits::kNameBytes) + " bytes");
        // Put back at the end, so that once a child is done, errors name its parent again.
        std::string saved = object_;
        object_ = name;
        // Both the template's data and the placing entry are checked for unknown keys.
        for (const Json* part : {e.base, e.over})
            if (part)
                for (auto& [k, v] : part->items())
                    if (!kObjectKeys.count(k)) Fail("unknown object key \"" + k + "\"");
        GameObject* o = made_.Add(loader_.newObject_(name));
        if (parent)
            o->SetParent(parent, false);
        else
            made_.AddRoot(o);
        if (const Json* tag = e.Find("tag")) {
            if (!tag->is_string()) Fail("\"tag\" expects a text");
            o->tag = tag->get<std::string>();
        }
        if (const Json* active = e.Find("active")) {
            if (!active->is_boolean()) Fail("\"active\" expects true or false");
            o->SetActive(active->get<bool>());
        }
        if (const Json* keep = e.Find("keepOnLoad")) {
            if (!keep->is_boolean()) Fail("\"keepOnLoad\" expects true or false");
            o->keepOnLoad = keep->get<bool>();
        }
        ReadTransform(e, *o);
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        byPath_.emplace(path, o);
        byName_.emplace(name, o);
        if (const Json* components = e.Find("components")) ReadComponents(*components, *o);
        if (const Json* children = e.Find("children")) {
            if (!children->is_array()) Fail("\"children\" expects a list");
            for (auto& ch : *children) BuildObject(ch, o, path, depth + 1);
        }
        object_ = saved;
        return o;
    }

    struct Pending {
        std::string path;
        std::function<void(GameObject*)> set;
        std::string object, component, field;
    };
    SceneLoader& loader_;
    std::string file_;
    std::string object_, component_, field_;
    // The first object of a path (or of a plain name) is the one that references find.
    std::unordered_map<std::string, GameObject*> byPath_, byName_;
    std::vector<Pending> pending_;
};

SceneLoader::SceneLoader(SceneSource& source, NewObject newObject)
    : source_(source), newObject_(std::move(newObject)) {}

// The name "menu" reads scenes/menu.json, and that path also opens the error texts.
BuiltObjects SceneLoader::BuildSceneFile(const std::string& name) {
    std::string file = "scenes/" + name + ".json";
    return BuildScene(file, source_.ReadSceneFile(file, "scene"));
}

BuiltObjects SceneLoader::BuildScene(const std::string& file, const Json& data) {
    CheckNesting(file, data);
    Build build(*this, file);
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
        build.Fail("a scene file holds {\"objects\": [...]}");
    // "warmUp": sprites and templates that the scene shows later, decoded on worker threads from the start (in a
    // run that draws; one that only takes screenshots decodes what a screenshot shows, when it does).
    if (data.contains("warmUp")) {
        const bool draws = source_.DrawsEveryFrame();
        if (!data["warmUp"].is_array()) build.Fail("\"warmUp\" expects a list of sprite and template paths");
        for (auto& w : data["warmUp"]) {
            if (!w.is_string()) build.Fail("\"warmUp\" expects a list of sprite and template paths");
            const std::string path = w.get<std::string>();
            // The ending decides: "x.json" is a template, anything else a sprite.
            if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
                // Loaded even in a run that does not draw: the template is then already cached
                // when it is placed, and a broken one fails the scene now, not in the middle of
                // play.
                TemplatePtr templ = build.LoadTemplate(path);
                if (draws && templ)
                    for (auto& t : templ->textures) source_.WarmUp(t);
            } else if (draws) {
                source_.WarmUp(w);
            }
        }
    }
    for (auto& oj : data["objects"]) build.Object(oj, nullptr, "", 1);
    build.ResolveAll();
    // A member is not moved by a plain return, so the move is spelled out.
    return std::move(build.made_);
}

TemplatePtr SceneLoader::LoadTemplate(const std::string& path) {
    auto& templates = source_.Templates();
    auto it = templates.find(path);
    // This may be a template whose check is still running, with its prototype not yet set; that
    // happens when templates refer to each other.
    if (it != templates.end()) return it->second;
    Json j = source_.ReadSceneFile(path, "template");
    auto t = std::make_shared<TemplateAsset>();
    t->path = path;
    CheckNesting(path, j);
    if (!j.is_object() || !j.contains("object")) throw LoadError(path + ": a template file holds {\"object\": {...}}");
    t->root = std::move(j["object"]);
    // Cached before the check so that templates may refer to each other.
    templates[path] = t;
    try {
        // The check: its objects are never adopted. It also learns which pictures the template shows, to be
        // warmed up before it is placed.
        Build build(*this, t->path);
        // Set before the build. Templates placed inside this one are built by the same Build, so
        // their pictures are collected too.
        build.pictures_ = &t->textures;
        // BuildObject puts a path on the chain only for entries with a "template" key, so the
        // template's own path is added here.
        Placing placing(placing_, t->path);
        build.Object(t->root, nullptr, "", 1);
        build.ResolveAll();
        // What the check built is the prototype that every instance copies.
        t->prototype = std::make_shared<BuiltObjects>(std::move(build.made_));
        t->spares = std::make_shared<BuiltObjects>();
        t->ahead = std::make_shared<BuiltObjects>();
        if (t->prototype->Count() == 1) t->spares->Reserve(kSparesPerTemplate);
    } catch (...) {
        // Takes the unfinished template out again, so that a later call reads the file anew
        // instead of getting an asset without a prototype. Inner templates that passed their own
        // check stay cached.
        templates.erase(path);
        throw;
    }
    return t;
}

// Builds new objects from the template's stored JSON on each call, without using the prototype.
// Pictures are not collected again, as LoadTemplate has done that.
BuiltObjects SceneLoader::BuildTemplate(const TemplateAsset& templ) {
    Build build(*this, templ.path);
    Placing placing(placing_, templ.path);
    build.Object(templ.root, nullptr, "", 1);
    build.ResolveAll();
    return std::move(build.made_);
}

}  // namespace eng
