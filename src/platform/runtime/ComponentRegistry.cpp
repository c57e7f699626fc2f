/*
 * Reads JSON values into component fields and looks up component types by name. The plain number
 * readers return false on a misfit, while the list, colour and listener readers pass it to
 * ctx.Fail, often worded with Describe. A listener is read in two steps: its operation and
 * argument at once, its target through ctx.ResolveLater, where the object is checked for the
 * operation. The ArgAs overloads later fit a stored argument to the kind asked for.
 */
#include "platform/runtime/ComponentRegistry.h"

#include <cmath>
#include <limits>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace eng {

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

// byName_ compares with std::less<>, so the lookup needs no temporary string. An unknown name
// gives null.
const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

void ComponentRegistry::ReportDuplicateName(const std::string& name) {
    Debug::LogError("two component classes are named " + name + "; scene files get the first");
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

std::string Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

// An object that is gone gives an empty name instead of an error.
std::string ObjectNameOf(const ObjectHandle& h) {
    GameObject* o = h.Get();
    return o ? o->name : std::string();
}

bool JsonToInt(const Json& j, int& out) {
    // The unsigned case comes first because is_number_integer is true for unsigned values as well,
    // and reading a huge one as int64_t would wrap. 3000000000 is refused here, leaving out
    // untouched.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

bool JsonToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Narrowing a double beyond a float's range is undefined, and an infinite field has no use.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Relies on ctx.Fail not returning: the loop indexes j as a list of exactly n elements. Elements
// before a bad one have already been written to out.
void ReadFloats(const Json& j, float* out, int n, FieldContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        ctx.Fail("expects a list of " + std::to_string(n) + " numbers, got " + Describe(j));
    for (int i = 0; i < n; ++i) {
        const Json& e = j[static_cast<size_t>(i)];
        if (!e.is_number()) ctx.Fail("expects a list of numbers, got " + Describe(e) + " in it");
        if (!JsonToFloat(e, out[i])) ctx.Fail("expects a list of numbers, got one out of range in it");
    }
}

void FieldCodec<Color>::Read(const Json& j, Color& v, FieldContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            try {
                unsigned long x = std::stoul(s.substr(1), nullptr, 16);
                // Six digits get an opaque alpha appended, so both forms unpack alike: "#ff8000"
                // becomes 0xff8000ff, which gives red 1, green 128/255, blue 0 and alpha 1.
                if (s.size() == 7) x = (x << 8) | 0xff;
                v = {static_cast<float>((x >> 24) & 0xff) / 255.0f, static_cast<float>((x >> 16) & 0xff) / 255.0f,
                     static_cast<float>((x >> 8) & 0xff) / 255.0f, static_cast<float>(x & 0xff) / 255.0f};
                return;
            } catch (const std::exception&) {
            }
        }
        ctx.Fail("expects a colour \"#rrggbb\" or four numbers, got \"" + s + "\"");
    }
    // Numbers in a list are taken as they stand, without the division by 255 that the text form
    // gets.
    float f[4];
    ReadFloats(j, f, 4, ctx);
    v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<Listener>::Read(const Json& j, Listener& v, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("operation") ||
        !j["operation"].is_string())
        ctx.Fail("a listener is {\"target\": path, \"operation\": name, \"component\"?: type, \"arg\"?: value}");
    for (auto& [k, x] : j.items())
        if (k != "target" && k != "operation" && k != "component" && k != "arg")
            ctx.Fail("unknown listener key \"" + k + "\"");
    v.operation = j["operation"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) ctx.Fail("a listener's component expects a type name");
        v.component = j["component"].get<std::string>();
    }
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // The order decides the stored kind: 3 stays an int, 3.0 becomes a float, and an integer
        // too large for int, such as 3000000000, falls through to float.
        if (a.is_boolean())
            v.arg = a.get<bool>();
        else if (int i = 0; a.is_number_integer() && JsonToInt(a, i))
            v.arg = i;
        else if (float f = 0; a.is_number() && JsonToFloat(a, f))
            v.arg = f;
        else if (a.is_string())
            v.arg = a.get<std::string>();
        else
            ctx.Fail("a listener's arg is a number, a text or true/false");
    }
    std::string component = v.component, op = v.operation;
    // The callback writes to v by reference, so the listener must stay at the same address until
    // the target is resolved. The names are captured as copies.
    ctx.ResolveLater(j["target"].get<std::string>(), [&v, component, op](GameObject* o) {
        bool found = false;
        // An empty component name matches any component, so one that has the operation is enough.
        for (auto& c : o->Components())
            if ((component.empty() || c->Type().name == component) && c->Type().operations.count(op)) found = true;
        if (!found) throw LoadError("listener target \"" + o->name + "\" has no operation " + op);
        v.target = ObjectHandle(o);
    });
}

Json FieldCodec<Listener>::Write(const Listener& v) {
    Json j = {{"target", FieldCodec<ObjectHandle>::Write(v.target)}, {"operation", v.operation}};
    if (!v.component.empty()) j["component"] = v.component;
    return j;
}

// A float argument is accepted only if TruncateToInt accepts it; a bool or a text never becomes an
// int.
bool ArgAs(const MessageArg& arg, int& out) {
    if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
    if (auto* f = std::get_if<float>(&arg)) return TruncateToInt(*f, out);
    return false;
}
// An int widens to float, but beyond 16777216 not each value is exact: 16777217 arrives as
// 16777216.
bool ArgAs(const MessageArg& arg, float& out) {
    if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
    if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
    return false;
}
// Numbers do not count as truth values here, so an argument of 1 is refused.
bool ArgAs(const MessageArg& arg, bool& out) {
    if (auto* b = std::get_if<bool>(&arg)) return out = *b, true;
    return false;
}
bool ArgAs(const MessageArg& arg, std::string& out) {
    if (auto* s = std::get_if<std::string>(&arg)) return out = *s, true;
    return false;
}

void LogBadMessageArgument(const Component& c, const std::string& op) {
    Debug::LogError("message " + op + " to " + c.Type().name + " on \"" + c.GetGameObject().name +
                    "\" has an argument of the wrong kind; ignored");
}

}  // namespace eng
