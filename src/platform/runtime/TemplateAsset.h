#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// An object template: a parsed and checked template file, instantiated with Engine::Instantiate.
struct TemplateAsset {
    std::string path;
    nlohmann::json root;  // the template's one root object
};

}  // namespace eng
