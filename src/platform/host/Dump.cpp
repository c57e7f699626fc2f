/*
 * Walks the engine's objects, their components and the registered fields of each, and copies what
 * it finds into one JSON tree. Run-wide values such as the frame count, flags and preferences go
 * in beside the object list.
 */
#include "platform/host/Dump.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Flags.h"
#include "platform/services/Preferences.h"

namespace eng {

nlohmann::json DumpState(Engine& e) {
    using nlohmann::json;
    json j;
    j["frame"] = e.FrameCount();
    j["time"] = e.GameTime();
    j["timeScale"] = e.timeScale;
    j["activeScene"] = e.ActiveSceneName();
    j["loadedScenes"] = e.LoadedSceneNames();
    j["flags"] = Flags::Snapshot();
    j["prefs"] = e.GetPrefs().ToJson();
    json objects = json::array();
    for (auto& o : e.Objects()) {
        json oj;
        oj["name"] = o->name;
        oj["tag"] = o->tag;
        oj["active"] = o->ActiveInHierarchy();
        // A parent is given by name only, and a root object has null here.
        oj["parent"] = o->Parent() ? json(o->Parent()->name) : json();
        const GameObject* root = o.get();
        while (root->Parent()) root = root->Parent();
        // The topmost parent decides: a child of a kept root is listed under DontDestroyOnLoad
        // whatever its own keepOnLoad says.
        oj["scene"] = root->keepOnLoad ? std::string("DontDestroyOnLoad") : e.SceneNameOf(o->SceneId());
        Vec3 p = o->Position();
        Quat q = o->Rotation();
        Vec3 s = o->LossyScale();
        oj["position"] = {p.x, p.y, p.z};
        oj["rotation"] = {q.x, q.y, q.z, q.w};
        oj["scale"] = {s.x, s.y, s.z};
        json comps = json::array();
        for (auto& c : o->Components()) {
            json cj;
            cj["type"] = c->Type().name;
            cj["enabled"] = c->IsEnabled();
            json fields = json::object();
            // A field without a write function is left out, not written as null.
            for (auto& f : c->Type().fields)
                if (f.write) fields[f.name] = f.write(*c);
            cj["fields"] = fields;
            comps.push_back(cj);
        }
        oj["components"] = comps;
        objects.push_back(oj);
    }
    j["objects"] = objects;
    return j;
}

}  // namespace eng
