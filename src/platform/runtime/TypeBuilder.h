#pragma once
// What the engine knows of a component class, and the builder each class's Describe fills in.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/MessageArg.h"
#include "platform/runtime/Routine.h"

namespace eng {

// A field of a component class: editor fields are read from scene files; state fields only show in dumps.
struct FieldInfo {
    std::string name;
    bool editor = true;
    std::function<void(Component&, const Json&, FieldContext&)> read;
    std::function<Json(const Component&)> write;
    // Copies the field from a prototype's component (same class), its object references remapped.
    std::function<void(Component&, const Component&, IdRemap)> copy;
};

using Operation = std::function<void(Component&, const MessageArg&)>;
using RoutineStarter = std::function<Routine(Component&)>;

// What the engine knows of a component class: its name, its fields, the operations and routines it answers to.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    // Destroys the component and makes a fresh one of the class in its storage, for an object kept for reuse.
    // When the making throws, the storage is freed and the exception passed on.
    std::function<Component*(Component*)> renew;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, Operation> operations;
    std::unordered_map<std::string, RoutineStarter> routines;
    const FieldInfo* Field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

bool ArgAs(const MessageArg& arg, int& out);
bool ArgAs(const MessageArg& arg, float& out);
bool ArgAs(const MessageArg& arg, bool& out);
bool ArgAs(const MessageArg& arg, std::string& out);

// Filled by each component class's static Describe(TypeBuilder<T>&).
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}

    template <class F>
    TypeBuilder& Field(const std::string& name, F T::*member) {
        return Add(name, member, true);
    }
    // A field that dumps show but scene files do not set.
    template <class F>
    TypeBuilder& State(const std::string& name, F T::*member) {
        return Add(name, member, false);
    }
    // A state value computed for dumps.
    TypeBuilder& State(const std::string& name, std::function<Json(const T&)> get) {
        type_.fields.push_back(
            {name, false, nullptr, [get](const Component& c) { return get(static_cast<const T&>(c)); }, nullptr});
        return *this;
    }
    TypeBuilder& Operation(const std::string& name, void (T::*fn)()) {
        type_.operations[name] = [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class A>
    TypeBuilder& Operation(const std::string& name, void (T::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        type_.operations[name] = [fn, name](Component& c, const MessageArg& arg) {
            Plain value{};
            if (ArgAs(arg, value))
                (static_cast<T&>(c).*fn)(value);
            else
                ReportBadArgument(c, name);
        };
        return *this;
    }
    TypeBuilder& Routine(const std::string& name, eng::Routine (T::*fn)()) {
        type_.routines[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }

private:
    static void ReportBadArgument(Component& c, const std::string& op);
    template <class F>
    TypeBuilder& Add(const std::string& name, F T::*member, bool editor) {
        type_.fields.push_back(
            {name, editor,
             [member](Component& c, const Json& j, FieldContext& ctx) {
                 FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
             },
             [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const T&>(c).*member); },
             [member](Component& to, const Component& from, IdRemap map) {
                 F& v = static_cast<T&>(to).*member;
                 v = static_cast<const T&>(from).*member;
                 RemapRefs(v, map);
             }});
        return *this;
    }
    ComponentType& type_;
};

void LogBadMessageArgument(const Component& c, const std::string& op);
template <class T>
void TypeBuilder<T>::ReportBadArgument(Component& c, const std::string& op) {
    LogBadMessageArgument(c, op);
}

}  // namespace eng
