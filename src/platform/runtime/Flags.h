#pragma once
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/ComponentRegistry.h"

namespace eng {

// The process-wide fields that dumps show under their class-qualified names.
class Flags {
public:
    static std::map<std::string, std::function<nlohmann::json()>>& All();
    template <class T>
    static void Register(const std::string& qualifiedName, const T* field) {
        All()[qualifiedName] = [field] { return FieldCodec<T>::Write(*field); };
    }
    static nlohmann::json Snapshot();
};

}  // namespace eng
