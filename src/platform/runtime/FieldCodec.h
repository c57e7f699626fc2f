#pragma once
// How scene and template files are read: the loader's errors, what a field reader may ask of the loader,
// and how each field type is read from and written to JSON.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/ComponentRef.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TemplateAsset.h"

namespace eng {

using Json = nlohmann::json;
class GameObject;

// Thrown by the loader with a text that names the file and the object.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field reader may ask of the loader while it reads a scene or template file.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    [[noreturn]] virtual void Fail(const std::string& what) = 0;
    virtual SpritePtr LoadSprite(const Json& value) = 0;
    virtual AudioClipPtr LoadClip(const std::string& path) = 0;
    virtual TemplatePtr LoadTemplate(const std::string& path) = 0;
    // Object references are resolved once every object of the file exists.
    virtual void ResolveLater(const std::string& namePath, std::function<void(GameObject*)> set) = 0;
};

// How a field of type T is read from and written to JSON.
template <class T, class = void>
struct FieldCodec;

std::string Describe(const Json& j);
std::string ObjectNameOf(const ObjectHandle& h);

// A JSON integer as an int, or false when it has none (out of range).
bool JsonToInt(const Json& j, int& out);
// A JSON number as a float, or false when it has none (beyond a float's range).
bool JsonToFloat(const Json& j, float& out);

template <>
struct FieldCodec<int> {
    static void Read(const Json& j, int& v, FieldContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expects an integer, got " + Describe(j));
        if (!JsonToInt(j, v)) ctx.Fail("expects an integer, got one out of range");
    }
    static Json Write(const int& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static void Read(const Json& j, float& v, FieldContext& ctx) {
        if (!j.is_number()) ctx.Fail("expects a number, got " + Describe(j));
        if (!JsonToFloat(j, v)) ctx.Fail("expects a number, got one out of range");
    }
    static Json Write(const float& v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, FieldContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expects true or false, got " + Describe(j));
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, FieldContext& ctx) {
        if (!j.is_string()) ctx.Fail("expects a text, got " + Describe(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, FieldContext& ctx) {
        const auto& names = EnumNames<E>::names;
        int count = static_cast<int>(std::size(names));
        if (int i = -1; j.is_number_integer() && JsonToInt(j, i) && i >= 0 && i < count) {
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string())
            for (int i = 0; i < count; ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
        ctx.Fail("expects one of the enumeration's names, got " + Describe(j));
    }
    static Json Write(const E& v) {
        int i = static_cast<int>(v);
        const auto& names = EnumNames<E>::names;
        if (i >= 0 && i < static_cast<int>(std::size(names))) return std::string(names[i]);
        return i;
    }
};
void ReadFloats(const Json& j, float* out, int n, FieldContext& ctx);
template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, FieldContext& ctx) { ReadFloats(j, &v.x, 2, ctx); }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, FieldContext& ctx) { ReadFloats(j, &v.x, 3, ctx); }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& v, FieldContext& ctx) {
        float f[4];
        ReadFloats(j, f, 4, ctx);
        v = Quat(f[3], f[0], f[1], f[2]);
    }
    static Json Write(const Quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, FieldContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<SpritePtr> {
    static void Read(const Json& j, SpritePtr& v, FieldContext& ctx) { v = j.is_null() ? nullptr : ctx.LoadSprite(j); }
    static Json Write(const SpritePtr& v) { return v ? Json(v->name) : Json(); }
};
template <>
struct FieldCodec<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expects a sound path, got " + Describe(j));
        v = ctx.LoadClip(j.get<std::string>());
    }
    static Json Write(const AudioClipPtr& v) { return v ? Json(v->path) : Json(); }
};
template <>
struct FieldCodec<TemplatePtr> {
    static void Read(const Json& j, TemplatePtr& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expects a template path, got " + Describe(j));
        v = ctx.LoadTemplate(j.get<std::string>());
    }
    static Json Write(const TemplatePtr& v) { return v ? Json(v->path) : Json(); }
};
template <>
struct FieldCodec<ObjectHandle> {
    static void Read(const Json& j, ObjectHandle& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) ctx.Fail("expects an object name path, got " + Describe(j));
        ctx.ResolveLater(j.get<std::string>(), [&v](GameObject* o) { v = ObjectHandle(o); });
    }
    static Json Write(const ObjectHandle& v) {
        std::string n = ObjectNameOf(v);
        return v ? Json(n) : Json();
    }
};
template <class T>
struct FieldCodec<ComponentRef<T>> {
    static void Read(const Json& j, ComponentRef<T>& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) ctx.Fail("expects an object name path, got " + Describe(j));
        std::string path = j.get<std::string>();
        ctx.ResolveLater(path, [&v, path](GameObject* o) {
            // The object is not live yet, so it is asked directly rather than through a handle.
            if (!FindComponent<T>(ComponentsOf(o)))
                throw LoadError("refers to \"" + path + "\", which has no " + T::TypeName);
            v.object = ObjectHandle(o);
        });
    }
    static Json Write(const ComponentRef<T>& v) { return FieldCodec<ObjectHandle>::Write(v.object); }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, FieldContext& ctx) {
        if (!j.is_array()) ctx.Fail("expects a list, got " + Describe(j));
        v.clear();
        v.resize(j.size());  // sized first: deferred references keep pointers into it
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};
template <>
struct FieldCodec<Listener> {
    static void Read(const Json& j, Listener& v, FieldContext& ctx);
    static Json Write(const Listener& v);
};

// A template's prototype objects and the copy being made of it, id by id: references between the objects of
// a prototype are pointed at the copy's objects when a field is copied.
using IdRemap = std::span<const std::pair<ObjectId, ObjectId>>;
inline ObjectId Remapped(ObjectId id, IdRemap map) {
    for (const auto& [from, to] : map)
        if (from == id) return to;
    return id;
}
template <class T>
void RemapRefs(T&, IdRemap) {}
inline void RemapRefs(ObjectHandle& v, IdRemap map) {
    v.id = Remapped(v.id, map);
}
inline void RemapRefs(Listener& v, IdRemap map) {
    RemapRefs(v.target, map);
}
template <class T>
void RemapRefs(ComponentRef<T>& v, IdRemap map) {
    RemapRefs(v.object, map);
}
template <class T>
void RemapRefs(std::vector<T>& v, IdRemap map) {
    for (auto& e : v) RemapRefs(e, map);
}

}  // namespace eng
