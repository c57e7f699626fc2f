#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/FieldCodec.h"

namespace eng {

// The process-wide fields that dumps show under their class-qualified names. Each one's value when it is
// first registered is its start value, which ResetAll puts back (a fresh run in tests).
class Flags {
public:
    template <class T>
    static void Register(const std::string& qualifiedName, T* field) {
        Register<T>(qualifiedName, field, [](const T& v) { return FieldCodec<T>::Write(v); });
    }
    // A flag of a kind that has no field codec, with how it shows in dumps.
    template <class T>
    static void Register(const std::string& qualifiedName, T* field, std::function<nlohmann::json(const T&)> dump) {
        if (Entries().count(qualifiedName)) return;  // the start value is the one seen first
        Entries()[qualifiedName] = {[field, dump] { return dump(*field); },
                                    [field, start = *field] { *field = start; }};
    }
    // A flag computed for dumps, with what puts it back to its start (nothing when another flag's reset
    // already does).
    static void Register(const std::string& qualifiedName, std::function<nlohmann::json()> dump,
                         std::function<void()> reset = {}) {
        if (Entries().count(qualifiedName)) return;
        Entries()[qualifiedName] = {std::move(dump), reset ? std::move(reset) : [] {}};
    }
    static nlohmann::json Snapshot();
    // Every registered flag back to its start value.
    static void ResetAll();

private:
    struct Entry {
        std::function<nlohmann::json()> dump;
        std::function<void()> reset;
    };
    static std::map<std::string, Entry>& Entries();
};

}  // namespace eng
