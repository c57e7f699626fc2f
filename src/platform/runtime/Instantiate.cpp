// Objects made from templates: copies of the template's prototype, or a destroyed instance reset to it.
#include <algorithm>
#include <utility>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"

namespace eng {
namespace {

void CopyObjectFields(const GameObject& from, GameObject& to) {
    to.name = from.name;
    to.tag = from.tag;
    to.keepOnLoad = from.keepOnLoad;
    to.localPosition = from.localPosition;
    to.localRotation = from.localRotation;
    to.localScale = from.localScale;
}

// What a file sets of a component: its enabled flag and its editor fields. State fields are the class's own
// start values, as in a newly made component.
void CopyComponentFields(const Component& from, Component& to, IdRemap map) {
    to.SetEnabled(from.IsEnabled());
    for (const FieldInfo& f : from.Type().fields)
        if (f.editor && f.copy) f.copy(to, from, map);
}

// References among the objects follow their new ids: a copy of each editor field onto itself, only to remap.
void RemapOwnRefs(GameObject& o, IdRemap map) {
    for (auto& c : o.Components())
        for (const FieldInfo& f : c->Type().fields)
            if (f.editor && f.copy) f.copy(*c, *c, map);
}

}  // namespace

GameObject* Engine::Instantiate(const TemplatePtr& templ, const Vec3& position, const Quat& rotation) {
    if (!templ) {
        Debug::LogError("Instantiate called with no template");
        return nullptr;
    }
    if (std::unique_ptr<GameObject> spare = templ->spares ? templ->spares->TakeLast() : nullptr) {
        // A new life: a new id, so that handles to the old one find nothing, and references to itself follow.
        ObjectId old = spare->id_;
        spare->id_ = nextId_++;
        const std::pair<ObjectId, ObjectId> remap[] = {{old, spare->id_}};
        RemapOwnRefs(*spare, remap);
        GameObject* root = spare.get();
        root->template_ = templ;
        root->localPosition = position;
        root->localRotation = rotation;
        Register(std::move(spare), LoadingSceneId());
        if (root->ActiveInHierarchy()) ActivateComponents(*root);
        return root;
    }
    if (templ->ahead && !templ->ahead->Empty()) {
        // A tree made ahead lives from now on: new ids, as for a spare, so that draw order stays the order
        // of instantiation and nothing that knew the copy's ids while it waited finds it.
        // The list keeps its room, so that the tree can wait there again after this life.
        BuiltObjects& ahead = *templ->ahead;
        remap_.clear();
        for (const auto& o : ahead.All()) {
            remap_.push_back({o->id_, nextId_});
            o->id_ = nextId_++;
        }
        for (const auto& o : ahead.All()) RemapOwnRefs(*o, remap_);
        GameObject* root = ahead.Roots().front();
        root->template_ = templ;
        root->localPosition = position;
        root->localRotation = rotation;
        AdoptKeepingRoom(ahead, LoadingSceneId());
        return root;
    }
    BuiltObjects built;
    try {
        // A template made by code, or one forgotten since, has no prototype: it is built from its data.
        bool copy = templ->prototype && !templ->prototype->Empty();
        built = copy ? CopyPrototype(*templ->prototype) : loader_->BuildTemplate(*templ);
    } catch (const LoadError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
    GameObject* root = built.Roots().front();
    root->template_ = templ;
    root->localPosition = position;
    root->localRotation = rotation;
    Adopt(std::move(built), LoadingSceneId());
    return root;
}

BuiltObjects Engine::CopyPrototype(const BuiltObjects& prototype) {
    BuiltObjects out;
    remap_.clear();
    const auto& from = prototype.All();
    for (const auto& p : from) {
        GameObject* o = out.Add(NewDetached(p->name));
        remap_.push_back({p->Id(), o->Id()});
        if (p->parent_) {
            // Parents come before their children, so the parent's copy is already made.
            for (size_t i = 0; i < remap_.size(); ++i)
                if (remap_[i].first == p->parent_->Id()) o->SetParent(out.All()[i].get(), false);
        } else {
            out.AddRoot(o);
        }
        o->active_ = p->active_;
        CopyObjectFields(*p, *o);
    }
    for (size_t i = 0; i < from.size(); ++i) {
        GameObject& o = *out.All()[i];
        for (const auto& pc : from[i]->components_) {
            std::unique_ptr<Component> c = pc->Type().create();
            CopyComponentFields(*pc, *c, remap_);
            o.Attach(std::move(c), pc->Type());
        }
    }
    return out;
}

void Engine::KeepAsSpare(std::unique_ptr<GameObject>& o) {
    TemplatePtr templ = std::move(o->template_);  // held here: the object may have held its last reference
    if (!templ || !templ->prototype || templ->prototype->Count() != 1 || !templ->spares) return;
    BuiltObjects& spares = *templ->spares;
    if (spares.Count() >= spares.Capacity() || !o->children_.empty()) return;
    const GameObject& proto = *templ->prototype->All().front();
    // Only an instance still made as its template makes it (no component added or removed since).
    if (o->components_.size() != proto.components_.size()) return;
    for (size_t k = 0; k < proto.components_.size(); ++k)
        if (&o->components_[k]->Type() != &proto.components_[k]->Type() || !proto.components_[k]->Type().renew) return;
    const std::pair<ObjectId, ObjectId> remap[] = {{proto.Id(), o->Id()}};
    try {
        ResetToPrototype(*o, proto, remap);
    } catch (...) {
        return;  // a component failed to be made anew: the object is freed as it is
    }
    spares.Add(std::move(o));
}

namespace {

size_t IndexIn(const BuiltObjects& objects, const GameObject* o) {
    const auto& all = objects.All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == o) return i;
    return all.size();
}

// Pairs a freed instance's objects with the prototype's (into match, by the prototype's order), object by object
// down the family: each of the freed batch, with its prototype object's component classes and as many children.
bool MatchShape(const BuiltObjects& proto, const GameObject& p, GameObject& o, const std::vector<GameObject*>& batch,
                std::vector<GameObject*>& match) {
    if (!std::binary_search(batch.begin(), batch.end(), &o) || o.Children().size() != p.Children().size() ||
        o.Components().size() != p.Components().size())
        return false;
    for (size_t k = 0; k < p.Components().size(); ++k)
        if (&o.Components()[k]->Type() != &p.Components()[k]->Type() || !p.Components()[k]->Type().renew) return false;
    size_t i = IndexIn(proto, &p);
    if (i >= match.size() || match[i]) return false;
    match[i] = &o;
    for (size_t c = 0; c < p.Children().size(); ++c)
        if (!MatchShape(proto, *p.Children()[c], *o.Children()[c], batch, match)) return false;
    return true;
}

}  // namespace

void Engine::KeepTreeAhead(GameObject& root, const std::vector<GameObject*>& batch) {
    TemplatePtr templ = root.template_;  // held here: the tree may hold its template's last reference
    if (!templ->prototype || templ->prototype->Count() < 2 || !templ->ahead || !templ->ahead->Empty()) return;
    const BuiltObjects& proto = *templ->prototype;
    if (proto.Roots().size() != 1) return;
    treeMatch_.assign(proto.Count(), nullptr);
    if (!MatchShape(proto, *proto.Roots().front(), root, batch, treeMatch_)) return;
    for (size_t i = 1; i < treeMatch_.size(); ++i)
        if (!treeMatch_[i] || treeMatch_[i]->template_) return;  // a child that is an instance of its own
    remap_.clear();
    for (size_t i = 0; i < treeMatch_.size(); ++i) remap_.push_back({proto.All()[i]->Id(), treeMatch_[i]->Id()});
    root.template_.reset();
    try {
        for (size_t i = 0; i < treeMatch_.size(); ++i) ResetToPrototype(*treeMatch_[i], *proto.All()[i], remap_);
    } catch (...) {
        return;  // a component failed to be made anew: the tree is freed as it is
    }
    // The family as the prototype's; the children lists already pair up, so only the parent links change.
    for (size_t i = 0; i < treeMatch_.size(); ++i) {
        const GameObject* parent = proto.All()[i]->parent_;
        treeMatch_[i]->parent_ = parent ? treeMatch_[IndexIn(proto, parent)] : nullptr;
    }
    BuiltObjects& ahead = *templ->ahead;
    for (GameObject* o : treeMatch_)
        for (auto& slot : objects_)
            if (slot.get() == o) {
                ahead.Add(std::move(slot));
                break;
            }
    ahead.AddRoot(&root);
    treeMatch_.clear();
}

void Engine::ResetToPrototype(GameObject& o, const GameObject& proto, IdRemap map) {
    // Reset to the prototype now, while the old life is being ended: its components are destroyed and made
    // anew in their storage, so that nothing of the old life (state, subscriptions, flags) is left.
    CopyObjectFields(proto, o);
    o.active_ = proto.active_;
    o.parent_ = nullptr;
    o.live_ = false;
    o.destroyMarked_ = false;
    o.sceneId_ = 0;
    for (size_t k = 0; k < proto.components_.size(); ++k) {
        const ComponentType& type = proto.components_[k]->Type();
        Component* fresh = type.renew(o.components_[k].release());
        o.components_[k].reset(fresh);
        fresh->owner_ = nullptr;  // not attached yet: setting enabled must not reach the engine
        fresh->type_ = &type;
        CopyComponentFields(*proto.components_[k], *fresh, map);
        fresh->owner_ = &o;
    }
}

void Engine::ForgetTemplates() {
    // Prototypes and spares may hold templates (their own included), so they are let go first.
    for (auto& [path, templ] : host_->Templates()) {
        if (templ->spares) *templ->spares = BuiltObjects();
        if (templ->ahead) *templ->ahead = BuiltObjects();
        if (templ->prototype) *templ->prototype = BuiltObjects();
    }
    host_->Templates().clear();
}

void Engine::WarmUp(const TemplatePtr& templ, int spares) {
    if (!templ) return;
    // A run that draws only for a screenshot decodes a picture when the screenshot asks for it.
    if (host_->DrawsEveryFrame())
        for (auto& t : templ->textures) host_->Announce(t);
    MakeAhead(templ, spares);
}

void Engine::KeepIdNodes(size_t n) {
    // Entries in the id map for objects to come, so that going live takes no allocation (0 is no object's id).
    for (size_t i = 0; i < n && spareIdNodes_.size() < spareIdNodes_.capacity(); ++i) {
        byId_.emplace(0, nullptr);
        spareIdNodes_.push_back(byId_.extract(0));
    }
}

void Engine::MakeAhead(const TemplatePtr& templ, int spares) {
    if (!templ || !templ->prototype || templ->prototype->Empty() || spares <= 0) return;
    if (templ->prototype->Count() > 1) {
        // Trees come one at a time (a board); one copy waits, and the next announcement makes the next.
        if (!templ->ahead || !templ->ahead->Empty()) return;
        *templ->ahead = CopyPrototype(*templ->prototype);
        KeepIdNodes(templ->ahead->Count());
        return;
    }
    if (!templ->spares) return;
    BuiltObjects& kept = *templ->spares;
    size_t wanted = std::min(kept.Capacity(), static_cast<size_t>(std::max(spares, 0)));
    while (kept.Count() < wanted) {
        // A copy that was never live is what a reset instance is.
        std::vector<std::unique_ptr<GameObject>> made = CopyPrototype(*templ->prototype).Release();
        kept.Add(std::move(made.front()));
        KeepIdNodes(1);
    }
}

}  // namespace eng
